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

# A port that one run has open is refused to another, as a real port in
# use is (exit 4), and the first run goes on unharmed. The program is long
# enough (512 words, seconds) to be in the middle of its write.
long_hex() {
  local at i byte line sum
  for ((at = 0; at < 1024; at += 16)); do
    line=$(printf ':10%04X00' "$at")
    sum=$((16 + (at >> 8) + (at & 255)))
    for ((i = 0; i < 16; i++)); do
      byte=$(((at + i) % 251))
      line+=$(printf '%02X' "$byte")
      sum=$((sum + byte))
    done
    printf '%s%02X\r\n' "$line" $(((256 - sum % 256) % 256))
  done
  printf ':00000001FF\r\n'
}
long_hex >long.hex
"$@" --sim program long.hex --port COM1 >first.log 2>&1 &
first=$!
for ((i = 0; i < 300; i++)); do
  grep -q "Writing program memory" first.log && break
  sleep 0.1
done
expect 4 "$@" --sim info --port COM1
if wait "$first"; then echo "ok: the first run on COM1 ended well"; else
  echo "FAIL: the first run on COM1 failed" >&2
  sed 's/^/  | /' first.log >&2
  failures=$((failures + 1))
fi
expect 0 "$@" --sim verify long.hex --port COM1
exit $((failures > 0))
