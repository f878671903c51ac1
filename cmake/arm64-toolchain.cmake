# The arm64 build on a Debian amd64 machine, with the :arm64 libraries of multiarch, which
# install beside the machine's own in /usr/lib/aarch64-linux-gnu. Used by scripts/arm64-build.
#
# The compiler is clang, which targets every architecture, with arm64's libstdc++ and GNU
# binutils for aarch64: Debian's cross g++ (g++-aarch64-linux-gnu) conflicts with g++-multilib,
# which the DOS build needs, so the two could not be installed together.
#
# The programs that the build and the tests run go through qemu's user-mode emulator with the
# same libraries, so no binfmt registration is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZORVA_ARM64_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${ZORVA_ARM64_TRIPLE})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${ZORVA_ARM64_TRIPLE})
set(CMAKE_AR aarch64-linux-gnu-ar CACHE FILEPATH "")
set(CMAKE_RANLIB aarch64-linux-gnu-ranlib CACHE FILEPATH "")
set(CMAKE_NM aarch64-linux-gnu-nm CACHE FILEPATH "")
set(CMAKE_OBJDUMP aarch64-linux-gnu-objdump CACHE FILEPATH "")
set(CMAKE_STRIP aarch64-linux-gnu-strip CACHE FILEPATH "")
# find_package and find_library look in the arm64 folders of multiarch, never in the amd64 ones.
set(CMAKE_LIBRARY_ARCHITECTURE ${ZORVA_ARM64_TRIPLE})
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# A program needs only the libraries it calls, as Debian's own g++ links by default, so that the
# package depends on no others (scripts/arm64-build passes it again with Debian's flags).
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--as-needed)
# -L / : the arm64 dynamic loader and libraries are multiarch's, under the machine's own root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
# The Debian package's architecture, which CPack would otherwise take from dpkg on this machine.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
