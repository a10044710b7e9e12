#!/usr/bin/env bash
# Usage: scripts/windows-tests.sh BUILD_DIR
#
# Cross-compiles the serial layer, the simulator and the engine for 64-bit
# Windows with mingw-w64, with their tests, and runs every test program under
# wine inside isolate-serial. Fails when a test fails.
#
# GoogleTest is built for mingw first, from Debian's source package
# (/usr/src/googletest), into BUILD_DIR/googletest; the project then finds it
# there through GTest_DIR. Nothing is fetched from the network.
set -euo pipefail

if [ "${WINDOWS_TESTS_INSIDE:-}" != 1 ] && [ "$#" -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
gtest_src=${GTEST_SOURCE:-/usr/src/googletest}
gtest_prefix="$build/googletest"
jobs=${JOBS:-$(nproc)}
# A test program that hangs (a wait that is never woken) fails instead.
test_timeout=${WINDOWS_TEST_TIMEOUT:-300}
# The test programs that may exist; those not (yet) in the tree are skipped.
test_targets=(comport_tests sim_tests engine_tests cli_tests windows_backend_tests)
lib_targets=(comport comport_platform engine sim)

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
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -Dgtest_force_shared_crt=ON >/dev/null
  cmake --build "$build/googletest-build" -j "$jobs"
  cmake --install "$build/googletest-build" >/dev/null
}

# Builds the libraries, then each test program on its own, so that one that
# does not compile still lets the others run; it is reported as a failure.
# Sets `built` and `unbuilt`.
build_project() {
  echo "== Windows build"
  cmake -S "$repo" -B "$build/project" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKARVEN_BUILD_UI=OFF -DKARVEN_BUILD_BENCH=OFF -DKARVEN_BUILD_TESTS=ON \
    -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" >/dev/null
  cmake --build "$build/project" -j "$jobs" --target "${lib_targets[@]}"
  local known t
  known=$(cmake --build "$build/project" --target help | sed -n 's/^\([A-Za-z0-9_]*\):.*/\1/p')
  built=() unbuilt=()
  for t in "${test_targets[@]}"; do
    if ! grep -qx "$t" <<<"$known"; then
      echo "(no target $t yet: skipped)"
    elif cmake --build "$build/project" -j "$jobs" --target "$t"; then
      built+=("$t")
    else
      unbuilt+=("$t")
    fi
  done
}

# Wine links COMn to the machine's serial devices when its server starts
# (COM1 to /dev/ttyS0, the console here). isolate-serial already puts
# /dev/null behind those; on top of that the links are removed for the whole
# session, which one persistent wine server keeps until the tests end, so no
# test can reach a device through wine at all. A missing port then fails as
# on Windows, with "file not found".
prepare_prefix() {
  local wine=$1 wineserver=$2
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p || true  # one may still be up from an earlier run
  "$wine" wineboot -i >/dev/null 2>&1
  rm -f "$WINEPREFIX"/dosdevices/com[0-9]*
}

# Runs inside isolate-serial: a private wine prefix, then each test program.
run_tests() {
  local wine=$1 wineserver=$2
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
  unset WAYLAND_DISPLAY
  [ -d "$WINEPREFIX" ] || echo "== wine prefix (first run only)"
  local booted=$SECONDS
  prepare_prefix "$wine" "$wineserver"
  echo "(wine ready in $((SECONDS - booted)) s)"
  local failed=0 summary=() exe log t passed_tests=0 failed_tests=0 n
  for t in ${WINDOWS_TESTS_UNBUILT:-}; do
    failed=1
    summary+=("FAIL  $t: did not build")
  done
  for t in ${WINDOWS_TESTS_BUILT:-}; do
    exe=$(find "$build/project" -name "$t.exe" -print -quit)
    log="$build/$t.log"
    echo "== $t"
    local began=$SECONDS
    if timeout "$test_timeout" "$wine" "$exe" --gtest_color=no 2>&1 | tee "$log"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
      summary+=("PASS  $t: $(grep -m1 -o '\[  PASSED  \] [0-9]* tests\?' "$log" | sed 's/.*\] //') ($((SECONDS - began)) s)")
    else
      failed=1
      summary+=("FAIL  $t: $(grep -m1 -o '[0-9]* FAILED TESTS\?' "$log" || echo 'did not finish') ($((SECONDS - began)) s)")
    fi
    n=$(grep -m1 -o '\[  PASSED  \] [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    passed_tests=$((passed_tests + ${n:-0}))
    n=$(grep -m1 -o '\[  FAILED  \] [0-9]* tests\?,' "$log" | grep -o '[0-9]*' || true)
    failed_tests=$((failed_tests + ${n:-0}))
  done
  "$wineserver" -k >/dev/null 2>&1 || true
  echo "$passed_tests passed, $failed_tests failed" > "$build/totals"
  echo "== Windows test summary"
  printf '%s\n' "${summary[@]}"
  return "$failed"
}

if [ "${WINDOWS_TESTS_INSIDE:-}" = 1 ]; then
  run_tests "$2" "$3"
  exit
fi

start=$SECONDS
isolate=$(find_isolate)
wine=$(find_wine)
wineserver=$(find_wineserver)
build_googletest
build_project
echo "(built in $((SECONDS - start)) s)"
status=0
WINDOWS_TESTS_INSIDE=1 WINDOWS_TESTS_BUILT="${built[*]}" WINDOWS_TESTS_UNBUILT="${unbuilt[*]}" \
  ${isolate:+"$isolate"} "$0" "$build" "$wine" "$wineserver" || status=$?
echo "Windows leg: $((SECONDS - start)) s"
# The closing line that CI reads: every test of the leg, added up.
[ -f "$build/totals" ] && echo "windows: $(cat "$build/totals")"
exit "$status"
