# shellcheck shell=bash
# Sourced by the Windows scripts (windows-tests.sh, windows-package.sh,
# windows-smoke.sh): where things are, how the Windows build is configured,
# and how wine is started safely. Needs `build` (the absolute build folder).

: "${build:?the sourcing script sets build}"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
gtest_src=${GTEST_SOURCE:-/usr/src/googletest}
gtest_prefix="$build/googletest"
project="$build/project"
jobs=${JOBS:-$(nproc)}
# The same ccache as the Linux builds, when there is one.
launcher=$(command -v ccache || true)

# Every run of a program goes through isolate-serial: under wine, COMn is a
# link to /dev/ttyS(n-1), and the first serial port of the shared machines is
# their console.
find_isolate() {
  local isolate=${ISOLATE:-}
  [ -n "$isolate" ] || isolate="$repo/../shared/tools/isolate-serial"
  case "$isolate" in /*) ;; *) isolate="$repo/$isolate" ;; esac
  if [ -x "$isolate" ]; then
    echo "$isolate"
  elif [ "${ISOLATE_SERIAL_OFF:-}" = 1 ]; then
    echo ""
  else
    echo "isolate-serial not found ($isolate); set ISOLATE, or ISOLATE_SERIAL_OFF=1 on a machine with no serial console" >&2
    return 1
  fi
}

find_wine() {
  if command -v wine64 >/dev/null; then
    command -v wine64
  elif [ -x /usr/lib/wine/wine64 ]; then
    echo /usr/lib/wine/wine64  # Debian keeps the 64-bit loader off the PATH
  else
    echo "wine64 not found (Debian package wine64)" >&2
    return 1
  fi
}

find_wineserver() {
  local server
  for server in "$(command -v wineserver || true)" /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
    [ -n "$server" ] && [ -x "$server" ] && { echo "$server"; return; }
  done
  echo "wineserver not found" >&2
  return 1
}

build_googletest() {
  [ -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return 0
  echo "== GoogleTest for mingw"
  cmake -S "$gtest_src" -B "$build/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -Dgtest_force_shared_crt=ON >/dev/null
  cmake --build "$build/googletest-build" -j "$jobs"
  cmake --install "$build/googletest-build" >/dev/null
}

# One configured tree serves the tests and the shipped programs: the window,
# the programs and the tests, against the static Qt from windows-qt.sh.
configure_project() {
  build_googletest
  local qt
  qt=$("$repo/scripts/windows-qt.sh")
  echo "== Windows build (Qt in $qt)"
  cmake -S "$repo" -B "$project" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} \
    -DKARVEN_BUILD_UI=ON -DKARVEN_BUILD_BENCH=OFF -DKARVEN_BUILD_TESTS=ON \
    -DKARVEN_QT_PREFIX="$qt" -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" >/dev/null
}

# The environment of every wine run: a private prefix in the build folder, no
# debug chatter, no Mono or Gecko installer dialogs, code page 1252. Qt inside wine sees
# only the variables given with a WINE prefix: QtTest then writes its results
# to stderr instead of the debugger channel, and the offscreen platform finds
# Debian's DejaVu fonts.
wine_environment() {
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
  # A Western European Windows, as most technicians run: wine takes the C
  # locale for US English, with ANSI code page 1252 (the settings tests check
  # that it is), and passes command lines on from UTF-8.
  export LC_ALL=C.UTF-8
  unset WAYLAND_DISPLAY
}

# Wine links COMn to the machine's serial devices when its server starts
# (COM1 to /dev/ttyS0, the console here). isolate-serial already puts
# /dev/null behind those; on top of that the links are removed for the whole
# session, which one persistent wine server keeps until the caller stops it,
# so no program can reach a device through wine at all. A missing port then
# fails as on Windows, with "file not found".
prepare_prefix() {
  local wine=$1 wineserver=$2
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p || true  # one may still be up from an earlier run
  # A first boot makes the prefix (about a minute); none may hang the run.
  timeout 300 "$wine" wineboot -i >/dev/null 2>&1
  rm -f "$WINEPREFIX"/dosdevices/com[0-9]*
}
