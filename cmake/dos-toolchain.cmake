# The DOS build: Debian's own g++ in its 16-bit real-mode output (g++-multilib supplies the
# headers), for a 386 or later. Used by scripts/dos-build; see platform/dos/.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
# Nothing links without the project's linker script, so the compiler checks only compile.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(ZORVA_TARGET_DOS ON CACHE BOOL "Build the DOS programs instead of the hosted ones")
set(ZORVA_FAR_ACCESS_DIR "${CMAKE_CURRENT_LIST_DIR}/../platform/dos" CACHE PATH
    "Folder holding the far_access.h of the target host family")

# No exceptions, run-time types, thread-safe statics or unwind tables: nothing to run them on.
# Builtins stay on, so that small memcpys become moves rather than calls (platform/dos/libc.cpp
# has the functions for the rest), and block moves go four bytes at a time. Nothing but the
# coprocessor's own path may use the coprocessor (see the top CMakeLists.txt).
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-stack-protector \
-fno-asynchronous-unwind-tables -fno-threadsafe-statics -fbuiltin -mstringop-strategy=rep_4byte")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -no-pie")
