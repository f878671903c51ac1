# The Debian package, zorva_VERSION_ARCH.deb: the native programs and what comes with them, in one
# package, with the dependencies that dpkg-shlibdeps finds in the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorva)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ZORVA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL demo term capture doc)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small full-screen VGA demo, played in a window or a terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A pixel-exact re-creation of a small full-screen PC demo: 320x200 pixels in
256 colours, as a VGA showed them in mode 13h, at 70.086 frames a second. It
shows sweeping bands of blue and red, green ripples with pale-green troughs,
the word ZORVA embossed in grey, and a shrunken copy of the whole terrain
bobbing in a black frame.

zorva plays it in a window, sharply scaled to the 4:3 shape of a VGA monitor;
zorva-term plays it in a terminal, over SSH too, drawn in block symbols;
zorva-capture writes its frames to PNG pictures, a looping GIF animation, raw
frames or, through ffmpeg, a lossless video.")
if(ZORVA_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZORVA_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not games: Debian keeps those in /usr/games, and zorva-capture is a tool.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On Wayland the window's title bar is drawn by a libdecor plugin, without which the window
# cannot be moved or closed with the mouse and libdecor says "No plugins found" at every start:
# libdecor-0-plugin-1-cairo on Debian 12 and 13 (and the GTK one on 13, which provides the
# virtual libdecor-0-plugin-1 as well).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
# zorva-capture makes videos through the ffmpeg program, and says so where it is missing.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
# Files and folders get the modes Debian expects, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
