#!/usr/bin/env bash
# Usage: scripts/windows-smoke.sh BUILD_DIR WINE WINESERVER
# (started by windows-tests.sh, already inside isolate-serial)
#
# The smoke run of the Windows build: the real karven-demo.exe on Qt's
# windows platform under wine, in a virtual X server. It switches to the
# "Bios-Update" page, runs an update of demo.obj into the simulated 90S8515
# on COM1 (the port the demo starts on), and closes. The demo's own report
# (--flash-report) then says whether the flash holds the program. A picture
# of each page lands in BUILD_DIR/smoke (windows-io-test.png,
# windows-bios-update.png); `make windows-screenshots` copies them to docs/.
set -euo pipefail

build=$(cd "$1" && pwd)
# shellcheck source=scripts/windows-common.sh
. "$(dirname "$0")/windows-common.sh"
wine=$2 wineserver=$3
smoke="$build/smoke"
# How long the whole run may take, and how long the update gets: 512 words in
# real time take about 10 s under wine, more on busy cores. A slower update
# is cut off by the close and then fails the check.
run_timeout=${WINDOWS_SMOKE_TIMEOUT:-240}
update_wait=${WINDOWS_SMOKE_UPDATE_WAIT:-40}

# The window's title begins with the program's name once Qt has shown it.
# One search at a time, again until 90 s have passed: wine makes and drops
# windows while it starts, and a window dropped during xdotool's walk of the
# tree ends that search with an X error (BadWindow), which is not an answer.
find_window() {
  local deadline=$((SECONDS + 90)) found
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(xdotool search --onlyvisible --name 'KARVEN' 2>/dev/null | head -n 1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# Runs inside xvfb-run: a wine session of its own (its server must know the
# display), the demo, and the keys a technician would press.
drive_demo() {
  wine_environment
  prepare_prefix "$wine" "$wineserver"
  cd "$smoke"
  timeout "$run_timeout" "$wine" karven-demo.exe --flash-report flash-report.txt >demo.log 2>&1 &
  local demo=$! window
  window=$(find_window) || {
    echo "smoke: the demo's window did not appear" >&2
    return 1
  }
  echo "smoke: window $window"
  sleep 3  # the start-up timer opens the port and shows its lines
  import -window "$window" windows-io-test.png
  # Without a window manager the keyboard goes where X puts the focus.
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+Tab  # the next page: "Bios-Update"
  sleep 1
  xdotool key F12  # Update
  echo "smoke: update started, waiting $update_wait s"
  # The picture of the page shows the update under way: the controller's
  # type, the file's size, the gauge.
  sleep 4
  import -window "$window" windows-bios-update.png
  sleep $((update_wait - 4))
  xdotool key alt+F4
  local status=0
  wait "$demo" || status=$?
  "$wineserver" -k >/dev/null 2>&1 || true
  echo "smoke: demo ended with $status"
  [ "$status" -eq 0 ]
}

if [ "${WINDOWS_SMOKE_INSIDE:-}" = 1 ]; then
  drive_demo
  exit
fi

began=$SECONDS
echo "== smoke run: karven-demo.exe on the windows platform"
rm -rf "$smoke"
mkdir -p "$smoke"
# A folder of its own, so that the settings file beside the program is new:
# a first run offers demo.obj in the file box.
cp "$project/app/karven-demo.exe" "$smoke/"
status=0
WINDOWS_SMOKE_INSIDE=1 timeout $((run_timeout + 60)) \
  xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build" "$wine" "$wineserver" || status=$?
# A Windows program ends its text lines with CR LF.
report=$(tr -d '\r' 2>/dev/null <"$smoke/flash-report.txt" || echo "no report")
echo "smoke: $report ($((SECONDS - began)) s)"
[ "$status" -eq 0 ] && [ "$report" = "flash holds demo.obj" ]
