# Cross-compilation for 64-bit Windows on MinGW-w64 (Debian:
# g++-mingw-w64-x86-64, and clang).
#
# The search's position and tables are thread-local, one copy per searching
# thread. Clang gives thread-local variables Windows' own thread-local
# storage, as cheap as a global; MinGW-w64's GCC emulates it with a function
# call per access, which makes the search several times slower. So clang
# compiles, on the headers, the C++ library (its posix thread model, which
# has std::thread) and the linker of MinGW-w64's GCC, without run-time type
# information, which the program does not use (clang's copies of the
# library's type records differ in size from the library's own, which the
# linker would warn about). Without clang, GCC builds the same program,
# slower.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVO_MINGW_PREFIX x86_64-w64-mingw32)
find_program(TARVO_CLANG NAMES clang++)
find_program(TARVO_MINGW_LD NAMES ${TARVO_MINGW_PREFIX}-ld)
file(GLOB TARVO_MINGW_GCC_DIRS /usr/lib/gcc/${TARVO_MINGW_PREFIX}/*-posix)

if(TARVO_CLANG AND TARVO_MINGW_LD AND TARVO_MINGW_GCC_DIRS)
  list(GET TARVO_MINGW_GCC_DIRS 0 gcc_dir)
  set(CMAKE_CXX_COMPILER ${TARVO_CLANG})
  set(CMAKE_CXX_COMPILER_TARGET ${TARVO_MINGW_PREFIX})
  set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${gcc_dir}/include/c++ \
-isystem ${gcc_dir}/include/c++/${TARVO_MINGW_PREFIX} -isystem ${gcc_dir}/include/c++/backward \
-Wno-unused-command-line-argument -fno-rtti")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${gcc_dir} -fuse-ld=${TARVO_MINGW_LD} -pthread")
else()
  message(WARNING "clang or MinGW-w64's posix GCC not found: MinGW-w64's GCC builds the Windows "
                  "program, whose thread-local variables are emulated (a slower search)")
  find_program(TARVO_MINGW_CXX NAMES ${TARVO_MINGW_PREFIX}-g++-posix ${TARVO_MINGW_PREFIX}-g++ REQUIRED)
  set(CMAKE_CXX_COMPILER ${TARVO_MINGW_CXX})
endif()
find_program(CMAKE_RC_COMPILER NAMES ${TARVO_MINGW_PREFIX}-windres)
