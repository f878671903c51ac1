# Shared by the scripts: installs the Debian packages the build needs and builds a configuration.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Installs those of the named Debian packages that are missing (as root, or through sudo).
need_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing ${missing[*]}" >&2
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(cmake make g++ pkg-config libpng-dev libgif-dev libgtest-dev libbenchmark-dev libsdl2-dev)
# What the tests need beyond the build: ffmpeg, to read back the videos zorva-capture writes.
TEST_PACKAGES=(ffmpeg)
# What the tests of zorva's window need: a virtual X display, synthetic keys, screenshots.
WINDOW_TEST_PACKAGES=(python3 xvfb xdotool imagemagick)
# clang and its runtime libraries, libFuzzer among them, for the fuzz targets.
FUZZ_PACKAGES=(clang libclang-rt-dev)
# The DOS build (g++'s 16-bit mode needs the 32-bit headers) and its checks in DOSBox.
DOS_BUILD_PACKAGES=(cmake make g++ g++-multilib)
DOS_CHECK_PACKAGES=(dosbox xvfb xdotool imagemagick)
DOS_CMAKE_OPTIONS=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/dos-toolchain.cmake")

# build DIR [cmake options...]: configures and builds the project into DIR.
build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# The browser build: Debian's emscripten, which needs nothing from the network.
WEB_PACKAGES=(emscripten googletest)
# What the page's tests drive it with; node and npm come from Debian unless the machine has them.
WEB_TEST_PACKAGES=(chromium)
need_node() {
  command -v node >/dev/null || need_packages nodejs
  command -v npm >/dev/null || need_packages npm
}

# build_web DIR [cmake options...]: configures and builds the browser build into DIR; the page
# lands in DIR/site.
build_web() {
  local dir=$1
  shift
  # emcc's own JavaScript tools find their modules in Debian's node library folder.
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}
