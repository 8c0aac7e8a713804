# Cross-builds tarvo.exe for the Windows smoke test, as "make windows" does:
#   cmake -DSOURCE_DIR=<repository> -DBINARY_DIR=<build directory> -P build.cmake
foreach(step configure build)
  if(step STREQUAL configure)
    set(args -S ${SOURCE_DIR} -B ${BINARY_DIR} -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-w64.cmake
             -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF)
  else()
    set(args --build ${BINARY_DIR} -j 4)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The Windows ${step} step failed (${status})")
  endif()
endforeach()
