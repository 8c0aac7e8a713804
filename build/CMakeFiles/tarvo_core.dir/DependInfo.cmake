
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/book/book.cpp" "CMakeFiles/tarvo_core.dir/src/book/book.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/book/book.cpp.o.d"
  "/work/main/src/eval/eval.cpp" "CMakeFiles/tarvo_core.dir/src/eval/eval.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/eval/eval.cpp.o.d"
  "/work/main/src/frontend/board_display.cpp" "CMakeFiles/tarvo_core.dir/src/frontend/board_display.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/frontend/board_display.cpp.o.d"
  "/work/main/src/frontend/computer.cpp" "CMakeFiles/tarvo_core.dir/src/frontend/computer.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/frontend/computer.cpp.o.d"
  "/work/main/src/frontend/config.cpp" "CMakeFiles/tarvo_core.dir/src/frontend/config.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/frontend/config.cpp.o.d"
  "/work/main/src/frontend/console.cpp" "CMakeFiles/tarvo_core.dir/src/frontend/console.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/frontend/console.cpp.o.d"
  "/work/main/src/frontend/main_loop.cpp" "CMakeFiles/tarvo_core.dir/src/frontend/main_loop.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/frontend/main_loop.cpp.o.d"
  "/work/main/src/frontend/output.cpp" "CMakeFiles/tarvo_core.dir/src/frontend/output.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/frontend/output.cpp.o.d"
  "/work/main/src/frontend/text.cpp" "CMakeFiles/tarvo_core.dir/src/frontend/text.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/frontend/text.cpp.o.d"
  "/work/main/src/movegen/attacks.cpp" "CMakeFiles/tarvo_core.dir/src/movegen/attacks.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/movegen/attacks.cpp.o.d"
  "/work/main/src/movegen/movegen.cpp" "CMakeFiles/tarvo_core.dir/src/movegen/movegen.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/movegen/movegen.cpp.o.d"
  "/work/main/src/movegen/movetext.cpp" "CMakeFiles/tarvo_core.dir/src/movegen/movetext.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/movegen/movetext.cpp.o.d"
  "/work/main/src/position/draw.cpp" "CMakeFiles/tarvo_core.dir/src/position/draw.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/position/draw.cpp.o.d"
  "/work/main/src/position/fen.cpp" "CMakeFiles/tarvo_core.dir/src/position/fen.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/position/fen.cpp.o.d"
  "/work/main/src/position/hash.cpp" "CMakeFiles/tarvo_core.dir/src/position/hash.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/position/hash.cpp.o.d"
  "/work/main/src/position/makemove.cpp" "CMakeFiles/tarvo_core.dir/src/position/makemove.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/position/makemove.cpp.o.d"
  "/work/main/src/position/position.cpp" "CMakeFiles/tarvo_core.dir/src/position/position.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/position/position.cpp.o.d"
  "/work/main/src/search/alphabeta.cpp" "CMakeFiles/tarvo_core.dir/src/search/alphabeta.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/search/alphabeta.cpp.o.d"
  "/work/main/src/search/ordering.cpp" "CMakeFiles/tarvo_core.dir/src/search/ordering.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/search/ordering.cpp.o.d"
  "/work/main/src/search/think.cpp" "CMakeFiles/tarvo_core.dir/src/search/think.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/search/think.cpp.o.d"
  "/work/main/src/search/tt.cpp" "CMakeFiles/tarvo_core.dir/src/search/tt.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/search/tt.cpp.o.d"
  "/work/main/src/tools/debug.cpp" "CMakeFiles/tarvo_core.dir/src/tools/debug.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/tools/debug.cpp.o.d"
  "/work/main/src/tools/dump.cpp" "CMakeFiles/tarvo_core.dir/src/tools/dump.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/tools/dump.cpp.o.d"
  "/work/main/src/tools/hashtest.cpp" "CMakeFiles/tarvo_core.dir/src/tools/hashtest.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/tools/hashtest.cpp.o.d"
  "/work/main/src/tools/perft.cpp" "CMakeFiles/tarvo_core.dir/src/tools/perft.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/tools/perft.cpp.o.d"
  "/work/main/src/tools/pgn.cpp" "CMakeFiles/tarvo_core.dir/src/tools/pgn.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/tools/pgn.cpp.o.d"
  "/work/main/src/uci/timeman.cpp" "CMakeFiles/tarvo_core.dir/src/uci/timeman.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/uci/timeman.cpp.o.d"
  "/work/main/src/uci/uci.cpp" "CMakeFiles/tarvo_core.dir/src/uci/uci.cpp.o" "gcc" "CMakeFiles/tarvo_core.dir/src/uci/uci.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
