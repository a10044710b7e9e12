#!/usr/bin/env bash
# Usage: sim_runs_test.sh PROGRAM_FILE COMMAND...
#
# The real karven-cli over its simulated ports, one process per step, as a
# production bench runs it: what one run programs, the next one finds. Run
# on Linux by ctest and under wine by scripts/windows-tests.sh (COMMAND is
# then wine with karven-cli.exe; names stay relative, which both systems
# take alike). Works in a fresh folder of its own under the current one.
set -euo pipefail

file=$1
shift
work=$(mktemp -d "${PWD}/sim-runs.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$file" first.obj
# A second program, so that a run whose flash is not kept is caught.
printf ':0400000012C0FECF5D\r\n:00000001FF\r\n' >second.hex

failures=0
expect() {
  local want=$1 got=0
  shift
  "$@" >run.log 2>&1 || got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: ${*: -6}: exit $got, expected $want" >&2
    sed 's/^/  | /' run.log >&2
    failures=$((failures + 1))
  else
    echo "ok: ${*: -6} (exit $got)"
  fi
}

expect 0 "$@" --sim program first.obj --port COM1
expect 0 "$@" --sim verify first.obj --port COM1
expect 8 "$@" --sim verify second.hex --port COM1
# A port name is taken as the system takes it: on Windows "com1" is the
# same board and keeps its result; on Linux names are exact and it is no port.
case "$*" in
  *.exe*) expect 0 "$@" --sim program second.hex --port com1 ;;
  *) expect 2 "$@" --sim program second.hex --port com1
     expect 0 "$@" --sim program second.hex --port COM1 ;;
esac
expect 0 "$@" --sim verify second.hex --port COM1
expect 0 "$@" --sim read back.hex --port COM1
[ -s back.hex ] || { echo "FAIL: read wrote nothing" >&2; failures=$((failures + 1)); }
# No such simulated port: a usage error, as the help says.
expect 2 "$@" --sim info --port COM6
exit $((failures > 0))
