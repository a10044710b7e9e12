#!/usr/bin/env bash
# Usage: scripts/state-screenshots.sh linux|windows BUILD_DIR DOCS_DIR
#
# The demo as a technician uses it, photographed under a virtual X server
# with a window manager (openbox), so that captions and boxes show as a
# desktop draws them: "Options...", an update keeping the EEPROM, a stop
# with Esc, and the error boxes of COM4 (nothing attached), a missing file
# and the locked 90S8535 on COM3, and a file dropped onto the file box. "linux" runs the Linux build's demo,
# "windows" the Windows build's karven-demo.exe under wine (after
# `make test-windows`). The pictures are named SYSTEM-STATE.png. Needs xvfb,
# openbox, xdotool, imagemagick (and wine for "windows").
#
# The drop comes from karven-drag-source of the Linux build (DRAG_SOURCE,
# build/app/karven-drag-source by default; BUILD_DIR's own for "linux"),
# dragged with the mouse like a file from a file manager.
set -euo pipefail

system=$1
build=$(cd "$2" && pwd)
docs=$(mkdir -p "$3" && cd "$3" && pwd)
drag_source=${DRAG_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)/build/app/karven-drag-source}
case "$system" in
  linux)
    program="$build/app/karven-demo"
    drag_source=${DRAG_SOURCE:-$build/app/karven-drag-source}
    ;;
  windows)
    # shellcheck source=scripts/windows-common.sh
    . "$(dirname "$0")/windows-common.sh"
    program="$project/app/karven-demo.exe"
    wine=$(find_wine)
    wineserver=$(find_wineserver)
    ;;
  *) echo "usage: $0 linux|windows BUILD_DIR DOCS_DIR" >&2; exit 2 ;;
esac

# The demo from the copy in the work folder, beside its settings file.
start_demo() {
  if [ "$system" = windows ]; then
    (cd "$SHOTS_WORK" && "$wine" karven-demo.exe >"$SHOTS_WORK/demo.log" 2>&1) &
  else
    "$SHOTS_WORK/karven-demo" >"$SHOTS_WORK/demo.log" 2>&1 &
  fi
  demo=$!
}

if [ "${SHOTS_INSIDE:-}" != 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$program" "$work/"
  if [ "$system" = linux ]; then
    # The demo writes demo.obj there at every start.
    demo_obj="${TMPDIR:-/tmp}/karven-demo/demo.obj"
    printf '[Config]\nComPort=0\nSelect=1\nCpuProgFile=%s\nKeepEeprom=1\n' "$demo_obj" >"$work/karven-demo.ini"
  fi
  SHOTS_INSIDE=1 SHOTS_WORK="$work" xvfb-run -a -s '-screen 0 800x600x24' "$0" "$system" "$build" "$docs"
  exit
fi

if [ "$system" = windows ]; then
  wine_environment
  prepare_prefix "$wine" "$wineserver"
  # A first start writes the settings file with demo.obj (in wine's own
  # temporary folder) in the file box; then the same settings as on Linux.
  start_demo
  first=$(timeout 120 xdotool search --sync --onlyvisible --name 'KARVEN' | head -n 1)
  sleep 2
  xdotool windowfocus --sync "$first"
  xdotool key alt+F4
  wait "$demo" 2>/dev/null || true
  ini="$SHOTS_WORK/karven-demo.ini"
  sed -i '/^Select=/d; /^KeepEeprom=/d' "$ini"
  sed -i '/^\[Config\]/a Select=1\r' "$ini"
  sed -i '/^\[Config\]/a KeepEeprom=1\r' "$ini"
fi

openbox >/dev/null 2>&1 &
sleep 1
start_demo
window=$(timeout 120 xdotool search --sync --onlyvisible --name 'KARVEN' | head -n 1)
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
# demo.obj as the file box held it at the start, and a file that is not
# there, each as the system writes paths.
demo_file() { sed -n 's/^CpuProgFile=//p' "$SHOTS_WORK/karven-demo.ini" | tr -d '\r'; }
missing_file() { [ "$system" = windows ] && echo 'C:\missing\FW.hex' || echo /tmp/missing/FW.hex; }
# The top of the "Bios-Update" page in the window: under the tab bar.
page_top=${SHOTS_PAGE_TOP:-24}

# Drags FILE from karven-drag-source, put in the screen's corner beside the
# centred window, and lets go of it over the file box; the source leaves
# with status 1 when the drop was refused, and so ends the run.
drop_on_file_box() {
  local file=$1 source pid x
  [ "$system" = windows ] && file=$("$wine" winepath -u "$file" | tr -d '\r')
  "$drag_source" "$file" >"$SHOTS_WORK/drag.log" 2>&1 &
  pid=$!
  source=$(timeout 30 xdotool search --sync --onlyvisible --name 'karven drag source' | head -n 1)
  xdotool windowmove --sync "$source" 0 0
  sleep 1
  xdotool mousemove --window "$source" 80 30 mousedown 1
  sleep 0.5
  # Several moves, as a hand makes them: each one is a position the target
  # is asked about before the drop.
  for x in 40 70 100; do
    xdotool mousemove --window "$window" "$x" $((page_top + 26))
    sleep 0.3
  done
  xdotool mouseup 1
  wait "$pid"  # once the demo has fetched the dropped data
}

focus
shot "$system-bios-update.png"
click_at 152 $((page_top + 71))   # "Options..."
sleep 1
shot "$system-options.png"
xdotool key Escape
sleep 1

focus
xdotool key F12
sleep 3
shot "$system-updating.png"
sleep 15
shot "$system-eeprom-restored.png"

focus
xdotool key F12
sleep 3
xdotool key Escape
sleep 2
shot "$system-stopped.png"
# A stop before the EEPROM was written back says so in a box; closed, or
# every step below would land in it.
xdotool key Escape
sleep 1

# COM4: nothing attached.
focus
click_at 40 196
sleep 1
xdotool key End Return
sleep 1
xdotool key F12
sleep 3
shot "$system-sync-error.png"
xdotool key Escape
sleep 1

# A file that is not there.
focus
click_at 100 $((page_top + 26))
xdotool key ctrl+a
xdotool type --delay 20 "$(missing_file)"
xdotool key F12
sleep 2
shot "$system-file-not-found.png"
xdotool key Escape
sleep 1

# demo.obj dropped onto the file box from another program, after the error
# above: the box takes the path and the status bar lets go of the error.
drop_on_file_box "$(demo_file)"
sleep 1
focus
sleep 1
shot "$system-drop.png"

# COM3: the locked 90S8535, with the EEPROM kept.
focus
click_at 40 196
sleep 1
xdotool key Up Return
sleep 1
xdotool key F12
sleep 4
shot "$system-eeprom-locked.png"
xdotool key Escape
sleep 1

kill "$demo" 2>/dev/null || true
wait "$demo" 2>/dev/null || true
[ "$system" = windows ] && "$wineserver" -k >/dev/null 2>&1 || true
