# The Windows build: Debian's mingw-w64 cross compiler for 64-bit Windows, its POSIX-threads
# form, linked statically so that the programs need no DLL beside them. Used by
# scripts/windows-build; the programs' tests run them under Wine (tests/windows/).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZORVA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVA_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(ZORVA_TARGET_WINDOWS ON CACHE BOOL "Build the Windows programs instead of the Linux ones")
