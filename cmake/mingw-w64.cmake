# Cross-compilation for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
# The program uses no C++ threads (its one reader thread for standard input
# is made with the Windows API), so either thread model of the compiler will
# do; the posix one is preferred when both are installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVO_MINGW_PREFIX x86_64-w64-mingw32)
find_program(TARVO_MINGW_CXX NAMES ${TARVO_MINGW_PREFIX}-g++-posix ${TARVO_MINGW_PREFIX}-g++-win32
             ${TARVO_MINGW_PREFIX}-g++ REQUIRED)
set(CMAKE_CXX_COMPILER ${TARVO_MINGW_CXX})
find_program(CMAKE_RC_COMPILER NAMES ${TARVO_MINGW_PREFIX}-windres)

