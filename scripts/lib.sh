# Shared by the scripts: installs the Debian packages the build needs and builds a configuration.
# Each stage says what it does in one line on standard error; the output of apt-get and of the
# build goes to a log, shown only when the stage fails.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)
SCRIPT=$(basename "$0")

# say TEXT: one line of progress on standard error.
say() {
  echo "$SCRIPT: $*" >&2
}

# run_logged LOG COMMAND...: runs the command with its output in LOG; on failure shows the end of
# the log and stops.
run_logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    say "failed: $* (the whole output is in $log)"
    exit 1
  fi
}

installed_package_count() {
  dpkg-query -W -f='${Status}\n' 2>/dev/null | grep -c " ok installed$" || true
}

# NODE_EXTRA_CA_CERTS tells node (and so npm) which further certificate authorities to trust.
# Where it names the system's bundle, installing Debian's npm (through ca-certificates) rebuilds
# that file from Debian's own list, and what the setting added is gone; so npm is given a copy
# taken before anything is installed.
keep_extra_certificates() {
  local file=${NODE_EXTRA_CA_CERTS:-}
  [ -n "$file" ] && [ -f "$file" ] && [ -z "${ZORVA_KEPT_CERTIFICATES:-}" ] || return 0
  export ZORVA_KEPT_CERTIFICATES="$ROOT/build/extra-certificates.pem"
  mkdir -p "$ROOT/build"
  cp "$file" "$ZORVA_KEPT_CERTIFICATES"
  export NODE_EXTRA_CA_CERTS=$ZORVA_KEPT_CERTIFICATES
}

# Installs those of the named Debian packages that are missing. That needs root: the scripts run
# apt-get directly as root, through sudo otherwise, and stop with one line where there is neither.
need_packages() {
  local missing=() package
  for package in $(printf '%s\n' "$@" | sort -u); do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      say "the Debian packages ${missing[*]} are missing, and installing them needs root:" \
        "run this as root, install sudo, or install them with apt-get as root first"
      exit 1
    fi
    as_root=(sudo)
  fi
  keep_extra_certificates
  local before log
  before=$(installed_package_count)
  log=$(mktemp -t zorva-apt.XXXXXX)
  say "installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
  local started=$SECONDS
  run_logged "$log" "${as_root[@]}" apt-get update
  run_logged "$log" "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
  rm -f "$log"
  say "installed $(($(installed_package_count) - before)) packages in $((SECONDS - started)) s"
}

# What the release configuration (build/: zorva, zorva-term, zorva-capture, their tests and the
# benchmarks) needs to configure and build: every script that builds build/ installs all of it,
# so that the folder is configured alike whichever script comes first.
BUILD_PACKAGES=(cmake make g++ pkg-config libpng-dev libgif-dev libgtest-dev libbenchmark-dev
  libsdl2-dev libwayland-dev libchafa-dev)
# What the tests need beyond the build: ffmpeg, to read back the videos zorva-capture writes.
TEST_PACKAGES=(ffmpeg)
# What the tests of zorva's window need: a virtual X display, synthetic keys, window properties,
# screenshots, a window manager for the tests that need one, a Wayland compositor (weston, and
# wayland-info to see it ready) for those of a Wayland desktop, and FAT through FUSE for the
# screenshots on a file system without hard links.
WINDOW_TEST_PACKAGES=(python3 xvfb xdotool x11-utils imagemagick openbox weston wayland-utils
  fusefat dosfstools)
# What the tests of zorva-term drive it with: a terminal that reads its screen back.
TERM_TEST_PACKAGES=(python3 tmux)
# What CPack needs to make the Debian package: dpkg-shlibdeps (in dpkg-dev) and file.
PACKAGE_PACKAGES=(dpkg-dev file)
# What checks the installed files as a distribution would: lintian, the desktop entry's and the
# AppStream metainfo's validators, and groff for the manual pages.
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils appstream groff-base)
# clang and its runtime libraries, libFuzzer among them, for the fuzz targets.
FUZZ_PACKAGES=(clang libclang-rt-dev)
# The DOS build (g++'s 16-bit mode needs the 32-bit headers) and its checks in DOSBox.
DOS_BUILD_PACKAGES=(cmake make g++ g++-multilib)
DOS_CHECK_PACKAGES=(dosbox xvfb xdotool imagemagick)
# The Windows build: mingw-w64's cross compiler in its POSIX-threads form (its PNG comes from
# Windows' own imaging component, so no library is needed), and its tests under Wine (8 on
# Debian 12, 10 on Debian 13, under the same names) on a virtual X display.
WINDOWS_BUILD_PACKAGES=(cmake make python3 g++-mingw-w64-x86-64-posix)
WINDOWS_TEST_PACKAGES=(wine wine64 xvfb xdotool imagemagick python3)

# preset_dir PRESET: the folder of a configuration of CMakePresets.json: build/ for the release,
# build-PRESET/ for the others.
preset_dir() {
  if [ "$1" = release ]; then echo "$ROOT/build"; else echo "$ROOT/build-$1"; fi
}

# build PRESET [cmake options...]: configures the folder of a configuration of CMakePresets.json
# and builds it; the output of the two steps is kept in DIR/configure.log and DIR/build.log. The
# preset sets every option its folder depends on, so a folder left by another script is
# configured alike. CONFIGURE_LAUNCHER, where set, goes before the configure step's cmake (the
# browser build's emcmake); BUILD_TARGETS, where set, are the targets built.
build() {
  local preset=$1
  shift
  local dir started=$SECONDS
  dir=$(preset_dir "$preset")
  local name=${dir#"$ROOT"/}
  say "building $name/ on $JOBS cores"
  mkdir -p "$dir"
  run_logged "$dir/configure.log" \
    bash -c 'cd "$0" && exec "$@"' "$ROOT" ${CONFIGURE_LAUNCHER:-} cmake --preset "$preset" "$@"
  # shellcheck disable=SC2086 # the targets are words
  run_logged "$dir/build.log" cmake --build "$dir" -j "$JOBS" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
  say "built $name/ in $((SECONDS - started)) s"
}

# without_passes LOG: the log without the lines of the tests that passed, which leaves what went
# wrong and the summary: CTest's lines of a test started or passed, and in node's TAP a passed
# test's line with the block of figures after it, and the line that names each test.
without_passes() {
  awk '/^ +Start +[0-9]+: / || /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$/ { next }
    /^ *# Subtest: / { next }
    /^ *ok [0-9]+ / { passed = 1; next }
    passed && /^ *---$/ { figures = 1; next }
    figures { if ($0 ~ /^ *\.\.\.$/) { figures = 0; passed = 0 }; next }
    { passed = 0; print }' "$1"
}

# benchmark_median JSON NAME: the median real time of benchmark NAME, in its own time unit, from
# zorva-bench's JSON report of repeated runs; nothing where the report does not have it.
benchmark_median() {
  awk -v name="\"$2_median\"," '$1 == "\"name\":" && $2 == name { found = 1 }
    found && $1 == "\"real_time\":" { sub(",", "", $2); print $2; exit }' "$1"
}

# run_tests PRESET: runs the tests of a built configuration with the bound and settings of its
# test preset; one line says how many passed, the rest goes to DIR/test.log, whose failures are
# shown when any test fails.
run_tests() {
  local preset=$1 dir started=$SECONDS
  dir=$(preset_dir "$preset")
  local log="$dir/test.log" name=${dir#"$ROOT"/}
  if (cd "$ROOT" && ctest --preset "$preset" -j "$JOBS") >"$log" 2>&1; then
    local total skipped summary
    total=$(grep -o -E 'tests failed out of [0-9]+' "$log" | grep -o -E '[0-9]+$' || echo 0)
    skipped=$(grep -c -E '\(Skipped\)$' "$log" || true)
    summary="$((total - skipped)) tests passed"
    [ "$skipped" -eq 0 ] || summary+=", $skipped skipped"
    say "$name/: $summary in $((SECONDS - started)) s"
  else
    without_passes "$log" >&2
    say "failed: the tests of $name/ (the whole output is in $log)"
    exit 1
  fi
}

# The browser build: Debian's emscripten, which needs nothing from the network.
WEB_PACKAGES=(emscripten googletest)
# What the page's tests drive it with, Chromium and, for the tests of its controls, Firefox ESR;
# node and npm come from Debian unless the machine has them.
WEB_TEST_PACKAGES=(chromium firefox-esr)
# Debian's nodejs and npm, for those of the two that the machine does not have already.
NODE_PACKAGES=()
command -v node >/dev/null || NODE_PACKAGES+=(nodejs)
command -v npm >/dev/null || NODE_PACKAGES+=(npm)

# build_web [cmake options...]: configures and builds the browser build, build-web/; the page
# lands in build-web/site. Says how large the one-file page came out, as it is and compressed.
build_web() {
  # emcc's own JavaScript tools find their modules in Debian's node library folder.
  export NODE_PATH=/usr/share/nodejs
  CONFIGURE_LAUNCHER=emcmake build web "$@"
  local page="$ROOT/build-web/site/zorva.html"
  [ -f "$page" ] || return 0
  say "zorva.html, the page in one file: $(wc -c <"$page") bytes, $(gzip -9 -c "$page" | wc -c)" \
    "with gzip -9"
}

# prepare_page [RELEASE_TARGET...]: what the page's tests and its benchmark start with: installs
# what they need, builds in the release build zorva-capture, whose frames the page's must equal
# (nothing to do after scripts/test's release), and the targets named, then builds the page.
prepare_page() {
  need_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}" \
    "${NODE_PACKAGES[@]}"
  BUILD_TARGETS="zorva-capture $*" build release
  build_web
}

# install_page_driver: npm ci in tests/web, for playwright-core, which drives the Chromium and
# the Firefox installed with the packages (it downloads no browser of its own), and axe-core.
install_page_driver() {
  run_logged "$ROOT/build-web/npm.log" bash -c \
    'cd "$0/tests/web" && npm ci --no-audit --no-fund --loglevel=error' "$ROOT"
}

# What the page's tests and its benchmark are given: the page's folder, the zorva-capture whose
# frames the page's must equal, the zorva-picture-area that says where the picture goes, the
# browsers, and where screenshots and the icon are.
page_environment() {
  PAGE_ENVIRONMENT=(
    ZORVA_SITE_DIR="$ROOT/build-web/site"
    ZORVA_CAPTURE="$ROOT/build/tools/capture/zorva-capture"
    ZORVA_PICTURE_AREA="$ROOT/build/tests/sdl/zorva-picture-area"
    ZORVA_CHROMIUM="$(command -v chromium || true)"
    ZORVA_FIREFOX="$(command -v firefox-esr || true)"
    ZORVA_SCREENSHOT_DIR="$ROOT/build-web/screenshots"
    ZORVA_ICON="$ROOT/build/packaging/icons/64x64/apps/zorva.png")
}

# run_page_tests LOG FILE...: runs the page's test files under node, bounded as a whole; one line
# says how many passed, with the notes the tests leave for the person running them ("page
# tests: ..."), and the rest, node's TAP report, goes to LOG, whose failures are shown when any
# test fails.
run_page_tests() {
  local log=$1 started=$SECONDS
  shift
  page_environment
  say "testing the page in headless Chromium and Firefox ESR"
  if env "${PAGE_ENVIRONMENT[@]}" timeout -k 10 1200 node --test --test-reporter=tap "$@" \
    >"$log" 2>&1; then
    local note
    # What a test file writes on its standard error comes as a comment of the TAP report.
    { grep -E '^(# )?page tests: ' "$log" || true; } | sed 's/^# //' | sort -u |
      while read -r note; do say "$note"; done
    say "the page: $(grep -o -E '^# pass [0-9]+' "$log" | grep -o -E '[0-9]+')" \
      "tests passed in $((SECONDS - started)) s"
  else
    without_passes "$log" >&2
    say "failed: the page's tests (the whole output is in $log)"
    exit 1
  fi
}

# The arm64 build (scripts/arm64-build): clang with arm64's libstdc++ (of the machine's own GCC
# version) and GNU binutils for aarch64, the :arm64 libraries of multiarch, and qemu's user-mode
# emulator, which runs the arm64 tests; then what the tests chosen for arm64 and the package
# need. Debian's cross g++ is not among them: it conflicts with g++-multilib, which the DOS build
# needs.
arm64_packages() {
  local gcc_version
  gcc_version=$(dpkg-query -W -f='${Version}' libstdc++6 2>/dev/null | cut -d. -f1)
  ARM64_PACKAGES=(cmake make clang binutils-aarch64-linux-gnu "libstdc++-${gcc_version:-12}-dev:arm64"
    pkgconf:arm64 libpng-dev:arm64 libgif-dev:arm64 libgtest-dev:arm64 libsdl2-dev:arm64
    libwayland-dev:arm64 libchafa-dev:arm64 qemu-user python3 tmux "${PACKAGE_PACKAGES[@]}"
    "${PACKAGE_CHECK_PACKAGES[@]}")
}

# need_arm64_architecture: lets apt install arm64 packages beside the machine's own (dpkg's
# foreign architectures), which needs root as apt-get does; the next apt-get update reads their
# lists.
need_arm64_architecture() {
  dpkg --print-foreign-architectures | grep -qx arm64 && return 0
  say "adding arm64 to dpkg's architectures, for the arm64 libraries"
  if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture arm64; else sudo dpkg --add-architecture arm64; fi
}
