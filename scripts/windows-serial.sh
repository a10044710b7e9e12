#!/usr/bin/env bash
# Usage: scripts/windows-serial.sh BUILD_DIR WINE WINESERVER
# (started by windows-tests.sh, already inside isolate-serial)
#
# The Windows serial backend's working paths under wine, against something
# that answers: wine's COM7 links to a pseudo-terminal, and a library loaded
# into wine (tests/wine/modem_line_shim.cpp) answers that terminal's modem
# line calls from the project's simulated 90S8515. karven-cli.exe then runs
# as on a Windows machine: line changes (EscapeCommFunction), line reads
# (GetCommModemStatus), the break and the event wait all go through wine's
# serial layer. Checked:
#   - no answer at all ends in "Sync Error" (exit 5), at once;
#   - repeated runs end after "OK", each closing with no line change pending;
#   - a whole update of a small program, verified and read back in new
#     processes, and the flash equal to what the simulated ports hold for the
#     same file;
#   - --sim runs keep their flash from one process to the next and open no
#     device (tests/cli/sim_runs_test.sh);
#   - the program file, the HEX output and the log through a folder named
#     with umlauts;
#   - a log, a HEX output or a saved EEPROM named like a device (COM1.log,
#     AUX.txt, NUL.log, "com1 .hex") is refused before the board is touched,
#     and COM1, linked for this check alone to a pseudo-terminal of its own,
#     receives nothing.
# No COM port may link to a real serial device: the links wine makes are
# removed first, and only COM7 is made, to the pseudo-terminal.
set -euo pipefail

build=$(cd "$1" && pwd)
# shellcheck source=scripts/windows-common.sh
. "$(dirname "$0")/windows-common.sh"
wine=$2 wineserver=$3
work="$build/serial"
cli="$project/app/cli/karven-cli.exe"
run_limit=${WINDOWS_SERIAL_RUN_TIMEOUT:-120}

rm -rf "$work"
mkdir -p "$work"
echo "== the modem line shim (for this machine)"
g++ -std=c++20 -O2 -shared -fPIC -Wall -Wextra -Wpedantic -I"$repo" -o "$work/modem_line_shim.so" \
  "$repo/tests/wine/modem_line_shim.cpp" "$repo/sim/sim_board.cpp" "$repo/sim/avr_target.cpp" \
  "$repo/sim/avr_parts.cpp" "$repo/sim/avr_mega_memory.cpp" -ldl
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/hold_terminal" "$repo/tests/wine/hold_terminal.cpp"

wine_environment
prepare_prefix "$wine" "$wineserver"
# The terminal stays open while this script's end of the pipe does.
coproc HOLDER { "$work/hold_terminal"; }
read -r terminal <&"${HOLDER[0]}"
ln -s "$terminal" "$WINEPREFIX/dosdevices/com7"
stray=$(find "$WINEPREFIX/dosdevices" -maxdepth 1 -name 'com*' ! -name com7)
if [ -n "$stray" ] || [ "$(readlink "$WINEPREFIX/dosdevices/com7")" != "$terminal" ]; then
  echo "serial: a COM link besides COM7 to $terminal: $stray" >&2
  exit 1
fi
echo "serial: COM7 is $terminal"

cp "$repo/tests/engine/data/sample_program.obj" "$work/small.obj"
cd "$work"
export KARVEN_SHIM_DEVICE=$terminal KARVEN_SHIM_FLASH="$work/board.flash"
failures=0
# run WANT_STATUS BOARD ARGS...: karven-cli.exe on COM7 with BOARD behind it.
run() {
  local want=$1 board=$2 status=0 began=$SECONDS
  shift 2
  KARVEN_SHIM_BOARD=$board LD_PRELOAD="$work/modem_line_shim.so" \
    timeout "$run_limit" "$wine" "$cli" "$@" >run.log 2>&1 || status=$?
  tr -d '\r' <run.log >run.txt
  if [ "$status" -ne "$want" ]; then
    failures=$((failures + 1))
    echo "FAIL  $* ($board): exit $status, expected $want ($((SECONDS - began)) s)"
    sed 's/^/  | /' run.txt | tail -n 8
    return 1
  fi
  echo "ok    $* ($board): exit $status ($((SECONDS - began)) s)"
}
expect_text() {
  grep -qF "$1" run.txt && return 0
  failures=$((failures + 1))
  echo "FAIL  no \"$1\" in the output"
}

run 5 none info --port COM7 && expect_text "Sync Error: FFFFFFFF"
for i in 1 2 3 4 5; do
  run 0 8515 info --port COM7 && expect_text "Controller: 90S8515"
done
run 0 8515 program small.obj --port COM7 && expect_text "OK"
run 0 8515 verify small.obj --port COM7 || :
run 0 8515 read back.hex --port COM7 || :
# The same file on the simulated ports of the Windows build: the flash read
# back through wine's serial layer must be the same, byte for byte.
"$wine" "$cli" --sim program small.obj --port COM1 >/dev/null 2>&1 &&
  "$wine" "$cli" --sim read sim.hex --port COM1 >/dev/null 2>&1 || {
    failures=$((failures + 1))
    echo "FAIL  the same file over the simulated ports"
  }
if cmp -s back.hex sim.hex; then
  echo "ok    the flash read back equals that of the simulated ports"
else
  failures=$((failures + 1))
  echo "FAIL  the flash read back differs from that of the simulated ports"
fi

# Every file through a folder named with umlauts: the program file read, the
# HEX written, the log appended to.
folder="Prüfung Jürgen"
mkdir -p "$folder"
cp small.obj "$folder/Prüfprogramm.obj"
run 0 8515 program "$folder/Prüfprogramm.obj" --port COM7 --log "$folder/Prüfprotokoll.log" || :
run 0 8515 read "$folder/Rücklesung.hex" --port COM7 || :
if cmp -s back.hex "$folder/Rücklesung.hex" && grep -q "Prüfprogramm.obj" "$folder/Prüfprotokoll.log"; then
  echo "ok    program file, HEX output and log under \"$folder\""
else
  failures=$((failures + 1))
  echo "FAIL  program file, HEX output or log under \"$folder\": $(ls "$folder" | paste -sd' ')"
fi

# Names that Windows opens as devices. COM1 is linked, for this check only,
# to a second pseudo-terminal whose other side is read at the end: a log
# line sent out of COM1 would be there.
coproc PROBE { python3 -c '
import os, pty, select, sys
master, terminal = pty.openpty()
print(os.ttyname(terminal), flush=True)
sys.stdin.readline()
ready, _, _ = select.select([master], [], [], 0)
print(len(os.read(master, 65536)) if ready else 0, flush=True)
'; }
read -r probe <&"${PROBE[0]}"
ln -s "$probe" "$WINEPREFIX/dosdevices/com1"
cp small.obj AUX.obj
device_runs=(
  "--log COM1.log info" "--log AUX.txt info" "--log NUL.log info" "--log com1.log. info"
  "read COM1.hex" "read com1\ .hex" "read --eeprom AUX.txt" "program AUX.obj --keep-eeprom"
)
for words in "${device_runs[@]}"; do
  eval "args=($words)"
  run 3 8515 "${args[@]}" --port COM7 && expect_text "Windows device" || :
done
echo >&"${PROBE[1]}"
read -r received <&"${PROBE[0]}"
rm -f "$WINEPREFIX/dosdevices/com1" AUX.obj
if [ "$received" = 0 ] && ! ls | grep -qi '^\(com1\|aux\|nul\)'; then
  echo "ok    names of devices refused; COM1 received nothing"
else
  failures=$((failures + 1))
  echo "FAIL  COM1 received $received bytes, or a file named like a device was made: $(ls | paste -sd' ')"
fi

echo "== --sim runs of karven-cli.exe, one process each"
if ! (cd "$work" && bash "$repo/tests/cli/sim_runs_test.sh" "$work/small.obj" "$wine" "$cli"); then
  failures=$((failures + 1))
fi

kill "$HOLDER_PID" 2>/dev/null || true
"$wineserver" -k >/dev/null 2>&1 || true
echo "serial: $failures failed"
[ "$failures" -eq 0 ]
