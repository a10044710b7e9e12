#!/usr/bin/env bash
# Usage: scripts/linux-screenshots.sh BUILD_DIR DOCS_DIR
#
# The demo as a technician uses it, photographed on Linux under a virtual X
# server with a window manager (openbox), so that captions and boxes show as
# a desktop draws them: "Options...", an update keeping the EEPROM, a stop
# with Esc, and the error boxes of COM4 (nothing attached), a missing file
# and the locked 90S8535 on COM3. Needs xvfb, openbox, xdotool, imagemagick.
set -euo pipefail

build=$(cd "$1" && pwd)
docs=$(mkdir -p "$2" && cd "$2" && pwd)

if [ "${SHOTS_INSIDE:-}" != 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$build/app/karven-demo" "$work/"
  # The demo writes demo.obj there at every start.
  demo_obj="${TMPDIR:-/tmp}/karven-demo/demo.obj"
  printf '[Config]\nComPort=0\nSelect=1\nCpuProgFile=%s\nKeepEeprom=1\n' "$demo_obj" >"$work/karven-demo.ini"
  SHOTS_INSIDE=1 SHOTS_WORK="$work" xvfb-run -a -s '-screen 0 800x600x24' "$0" "$build" "$docs"
  exit
fi

openbox >/dev/null 2>&1 &
sleep 1
"$SHOTS_WORK/karven-demo" >"$SHOTS_WORK/demo.log" 2>&1 &
demo=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'KARVEN' | head -n 1)
sleep 2

shot() {  # the whole screen, cut to what is not background
  import -window root "$SHOTS_WORK/raw.png"
  convert "$SHOTS_WORK/raw.png" -trim +repage "$docs/$1"
  echo "$docs/$1"
}
# A point of the window's client area, as the layout places it.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
focus() { xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"; }
# The top of the "Bios-Update" page in the window: under the tab bar.
page_top=${SHOTS_PAGE_TOP:-24}

focus
shot linux-bios-update.png
click_at 152 $((page_top + 71))   # "Options..."
sleep 1
shot linux-options.png
xdotool key Escape
sleep 1

focus
xdotool key F12
sleep 3
shot linux-updating.png
sleep 15
shot linux-eeprom-restored.png

focus
xdotool key F12
sleep 3
xdotool key Escape
sleep 2
shot linux-stopped.png

# COM4: nothing attached.
focus
click_at 40 196
sleep 1
xdotool key End Return
sleep 1
xdotool key F12
sleep 3
shot linux-sync-error.png
xdotool key Escape
sleep 1

# A file that is not there.
focus
click_at 100 $((page_top + 26))
xdotool key ctrl+a
xdotool type --delay 20 "/tmp/missing/FW.hex"
xdotool key F12
sleep 2
shot linux-file-not-found.png
xdotool key Escape
sleep 1

# COM3: the locked 90S8535, with the EEPROM kept.
focus
xdotool key ctrl+a
xdotool type --delay 20 "${TMPDIR:-/tmp}/karven-demo/demo.obj"
click_at 40 196
sleep 1
xdotool key Up Return
sleep 1
xdotool key F12
sleep 4
shot linux-eeprom-locked.png
xdotool key Escape
sleep 1

kill "$demo" 2>/dev/null || true
wait "$demo" 2>/dev/null || true
