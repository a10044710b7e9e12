#!/usr/bin/env bash
# Usage: scripts/deb-check.sh BUILD_DIR   (as root, or with sudo)
#
# Installs the Debian package that `make package` made with apt, so that its
# dependencies come from the archive as on a technician's machine; starts the
# installed tool and demo offscreen (inside isolate-serial) and lets each run
# for a few seconds, and asks the installed command-line programmer about a
# simulated controller; then removes the package and checks that nothing of its
# files is left. Fails when a step fails or a program does not keep running.
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
deb=$(ls -t "$1"/karven-tool_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "no karven-tool_*.deb in $1 (make package)" >&2; exit 1; }
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
repo=$(cd "$(dirname "$0")/.." && pwd)
isolate=${ISOLATE:-$repo/../shared/tools/isolate-serial}
[ -x "$isolate" ] || { echo "isolate-serial not found ($isolate)" >&2; exit 1; }
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
run_seconds=${DEB_CHECK_SECONDS:-5}

# A program that is still up after run_seconds is stopped with SIGTERM; that
# is a pass (timeout says 124). Ending earlier, on its own or by a crash, is
# a failure. A home folder of its own keeps the settings file out of the
# user's.
run_installed() {
  local program=$1 status=0 home
  home=$(mktemp -d)
  HOME="$home" QT_QPA_PLATFORM=offscreen timeout -s TERM "$run_seconds" \
    "$isolate" "/usr/bin/$program" || status=$?
  rm -rf "$home"
  if [ "$status" -eq 124 ]; then
    echo "deb-check: /usr/bin/$program ran ${run_seconds} s and was stopped"
  else
    echo "deb-check: /usr/bin/$program ended early with status $status" >&2
    return 1
  fi
}

# The command-line programmer does its work and ends: asked about the
# demo's simulated 90S8515 it must answer and succeed.
run_installed_cli() {
  local status=0 home
  home=$(mktemp -d)
  HOME="$home" TMPDIR="$home" timeout 60 "$isolate" /usr/bin/karven-cli --sim info --port COM1 || status=$?
  rm -rf "$home"
  [ "$status" -eq 0 ] || { echo "deb-check: /usr/bin/karven-cli ended with status $status" >&2; return 1; }
  echo "deb-check: /usr/bin/karven-cli answered"
}

echo "== installing $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb"
files=$(dpkg-query -L karven-tool | sort)
status=0
# The bit-bang link needs FTDI adapters open to the serial ports' group.
rule=/lib/udev/rules.d/60-karven-ftdi.rules
grep -qx "$rule" <<<"$files" || { echo "deb-check: $rule is not in the package" >&2; status=1; }
run_installed karven-tool || status=1
run_installed karven-demo || status=1
run_installed_cli || status=1
echo "== removing karven-tool"
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq karven-tool
left=0
while read -r f; do
  # Shared folders such as /usr/bin stay; the package's own files must go.
  if [ -f "$f" ]; then
    echo "deb-check: left behind: $f" >&2
    left=1
  fi
done <<<"$files"
[ "$left" -eq 0 ] || status=1
[ "$status" -eq 0 ] && echo "deb-check: installed, started and removed cleanly"
exit "$status"
