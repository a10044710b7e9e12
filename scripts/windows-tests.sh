#!/usr/bin/env bash
# Usage: scripts/windows-tests.sh BUILD_DIR
#
# Cross-compiles the whole project for 64-bit Windows with mingw-w64 (the
# window against a static Qt, see windows-qt.sh), runs every test program of
# that build under wine inside isolate-serial, then karven-cli.exe through
# the serial backend against a simulated board (windows-serial.sh) and the
# smoke run of the real demo (windows-smoke.sh). Fails when any of them fails.
#
# GoogleTest is built for mingw first, from Debian's source package
# (/usr/src/googletest), into BUILD_DIR/googletest; the project then finds it
# there through GTest_DIR. Nothing is fetched but Debian packages.
set -euo pipefail

if [ "${WINDOWS_TESTS_INSIDE:-}" != 1 ] && [ "$#" -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
mkdir -p "$1"
build=$(cd "$1" && pwd)
# shellcheck source=scripts/windows-common.sh
. "$(dirname "$0")/windows-common.sh"
# A test program that hangs (a wait that is never woken, or a modal error box
# of Qt's that nobody closes) fails instead.
test_timeout=${WINDOWS_TEST_TIMEOUT:-300}
# The programs the smoke run and the serial run need besides the tests.
program_targets=(karven-demo karven-cli)

# Builds the programs, then each test program on its own, so that one that
# does not compile still lets the others run; it is reported as a failure.
# The test programs are those the build lists in test-programs.txt (every
# executable under tests/). Sets `built` and `unbuilt`.
build_project() {
  configure_project
  cmake --build "$project" -j "$jobs" --target "${program_targets[@]}"
  local t
  built=() unbuilt=()
  while IFS=$'\t' read -r t _ _; do
    if cmake --build "$project" -j "$jobs" --target "$t"; then
      built+=("$t")
    else
      unbuilt+=("$t")
    fi
  done <"$project/test-programs.txt"
}

# The counts of one program's log, as "passed failed". GoogleTest closes with
# "[  PASSED  ] N tests." and "[  FAILED  ] N tests, listed below"; a Qt Test
# program prints "Totals: N passed, N failed, ..." once for each test class
# it runs, so those lines are added up.
count_results() {
  local log=$1 passed failed
  if grep -q '^Totals: ' "$log"; then
    passed=$(awk '/^Totals: / { n += $2 } END { print n + 0 }' "$log")
    failed=$(awk '/^Totals: / { n += $4 } END { print n + 0 }' "$log")
  else
    passed=$(grep -m1 -o '\[  PASSED  \] [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    failed=$(grep -m1 -o '\[  FAILED  \] [0-9]* tests\?,' "$log" | grep -o '[0-9]*' || true)
  fi
  echo "${passed:-0} ${failed:-0}"
}

# True when a program's log ends as a whole run does. A program that crashes
# under wine may still leave with status 0 once wine's debugger has printed
# its backtrace, so the status alone cannot tell. GoogleTest closes with its
# "[==========] N tests ... ran." line; a Qt Test program prints one
# "Totals:" line for each test class it starts.
finished_run() {
  local log=$1 started
  started=$(grep -c '^\*\*\*\*\*\*\*\*\* Start testing of ' "$log" || true)
  if [ "$started" -gt 0 ]; then
    [ "$(grep -c '^Totals: ' "$log" || true)" -eq "$started" ]
  else
    grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$log"
  fi
}

# Runs inside isolate-serial: a private wine prefix, then each test program,
# then the smoke run in a wine session of its own.
run_tests() {
  local wine=$1 wineserver=$2
  wine_environment
  export DISPLAY=  # the tests draw offscreen; none may reach a display
  [ -d "$WINEPREFIX" ] || echo "== wine prefix (first run only)"
  local booted=$SECONDS
  prepare_prefix "$wine" "$wineserver"
  echo "(wine ready in $((SECONDS - booted)) s)"
  local failed=0 summary=() log t kind exe passed_tests=0 failed_tests=0 counts args
  for t in ${WINDOWS_TESTS_UNBUILT:-}; do
    failed=1
    summary+=("FAIL  $t: did not build")
  done
  while IFS=$'\t' read -r t kind exe; do
    case " ${WINDOWS_TESTS_BUILT:-} " in *" $t "*) ;; *) continue ;; esac
    # Qt Test refuses options it does not know, so a window test gets only
    # Qt's own; the output is a pipe, so GoogleTest prints no colours anyway.
    args=()
    [ "$kind" = offscreen ] && args=(-platform offscreen)
    log="$build/$t.log"
    echo "== $t"
    local began=$SECONDS status=0
    timeout "$test_timeout" "$wine" "$exe" "${args[@]}" 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] && ! finished_run "$log"; then status=-1; fi
    read -r p f < <(count_results "$log")
    passed_tests=$((passed_tests + p))
    failed_tests=$((failed_tests + f))
    if [ "$status" -eq 0 ]; then
      summary+=("PASS  $t: $p tests ($((SECONDS - began)) s)")
    else
      failed=1
      if [ "$status" -eq 124 ]; then
        counts="timed out"
      elif [ "$status" -eq -1 ]; then
        counts="ended without its results"  # a crash that wine reported as success
      elif [ "$f" -eq 0 ]; then
        counts="ended with status $status"  # a crash before its results
      else
        counts="$f failed"
      fi
      summary+=("FAIL  $t: $counts ($((SECONDS - began)) s)")
    fi
  done <"$project/test-programs.txt"
  "$wineserver" -k >/dev/null 2>&1 || true
  echo "$passed_tests passed, $failed_tests failed" >"$build/totals"
  echo "== Windows test summary"
  printf '%s\n' "${summary[@]}"
  if [ "${WINDOWS_SERIAL:-1}" = 1 ]; then
    if "$repo/scripts/windows-serial.sh" "$build" "$wine" "$wineserver"; then
      echo "PASS  karven-cli.exe through the serial backend under wine"
    else
      failed=1
      echo "FAIL  karven-cli.exe through the serial backend under wine"
    fi
  fi
  if [ "${WINDOWS_SMOKE:-1}" = 1 ]; then
    if "$repo/scripts/windows-smoke.sh" "$build" "$wine" "$wineserver"; then
      echo "PASS  smoke run of karven-demo.exe"
    else
      failed=1
      echo "FAIL  smoke run of karven-demo.exe"
    fi
  fi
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
build_project
echo "(built in $((SECONDS - start)) s)"
status=0
rm -f "$build/totals"
WINDOWS_TESTS_INSIDE=1 WINDOWS_TESTS_BUILT="${built[*]}" WINDOWS_TESTS_UNBUILT="${unbuilt[*]}" \
  ${isolate:+"$isolate"} "$0" "$build" "$wine" "$wineserver" || status=$?
echo "Windows leg: $((SECONDS - start)) s"
# The closing line that CI reads: every test of the leg, added up.
[ -f "$build/totals" ] && echo "windows: $(cat "$build/totals")"
exit "$status"
