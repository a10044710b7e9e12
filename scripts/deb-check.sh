#!/usr/bin/env bash
# Usage: scripts/deb-check.sh BUILD_DIR   (as root, or with sudo)
#
# Installs the Debian package that `make package` made with apt, so that its
# dependencies come from the archive as on a technician's machine; starts the
# installed tool and demo offscreen (inside isolate-serial) and lets each run
# for a few seconds, and asks the installed command-line programmer about a
# simulated controller; checks that the package carries a manual page for
# each program, the copyright, the changelog, the technician's manual and its
# reference, that karven-cli(1) names
# every option of karven-cli --help, and that its description
# names the command-line programmer, and that lintian finds nothing to warn
# about; then removes the package and checks that nothing of its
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

# What the package must carry besides the programs, read from the .deb itself
# (a machine that excludes documentation from installs still checks it).
check_documents() {
  local contents missing=0 f
  contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in ./usr/share/man/man1/karven-cli.1.gz ./usr/share/man/man1/karven-tool.1.gz \
           ./usr/share/man/man1/karven-demo.1.gz ./usr/share/doc/karven-tool/copyright \
           ./usr/share/doc/karven-tool/changelog.gz ./usr/share/doc/karven-tool/README.txt.gz \
           ./usr/share/doc/karven-tool/REFERENCE.txt.gz; do
    grep -qxF "$f" <<<"$contents" || { echo "deb-check: the package lacks $f" >&2; missing=1; }
  done
  dpkg-deb -f "$deb" Description | grep -q karven-cli ||
    { echo "deb-check: the description does not mention karven-cli" >&2; missing=1; }
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/karven-tool/changelog.gz | gzip -dc |
    head -n 1 | grep -q '^karven-tool (' || { echo "deb-check: changelog.gz is not a Debian changelog" >&2; missing=1; }
  # The manual sends its reader to the reference, which must be there too.
  local manual
  manual=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/karven-tool/README.txt.gz | gzip -dc) || true
  grep -qF 'REFERENCE.txt' <<<"$manual" || { echo "deb-check: README.txt.gz is not the technician's manual" >&2; missing=1; }
  [ "$missing" -eq 0 ] && echo "deb-check: manual pages, copyright, changelog, manual and reference are in the package"
  return "$missing"
}

# Debian's own checker, where it is installed (scripts/setup.sh package).
check_lintian() {
  if ! command -v lintian >/dev/null; then
    echo "deb-check: lintian not installed, skipped (scripts/setup.sh package)" >&2
    return 0
  fi
  local out found=0
  out=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || found=1
  # As root (as this check runs) lintian says so each time; that is no finding.
  grep -v 'root privileges' <<<"$out" || true
  [ "$found" -eq 0 ] || { echo "deb-check: lintian warns" >&2; return 1; }
  echo "deb-check: lintian finds no error or warning"
}

# Every option that the installed karven-cli's --help names must be in its
# manual page as well; both come from one table, and this catches a page
# that was written or packaged some other way.
check_manual_options() {
  local page=/usr/share/man/man1/karven-cli.1.gz text option missing=0
  text=$(gzip -dc "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIR]//g')
  while read -r option; do
    grep -qF -- "$option" <<<"$text" || { echo "deb-check: --help names $option, karven-cli(1) does not" >&2; missing=1; }
  done < <(/usr/bin/karven-cli --help | grep -oE -- '(^|[ ,(])--?[a-z][a-z-]*' | sed 's/^[ ,(]//' | sort -u)
  [ "$missing" -eq 0 ] && echo "deb-check: karven-cli(1) names every option of --help"
  return "$missing"
}

# Installed, the manual page must be found the way a user asks for it.
check_manual_installed() {
  local page=/usr/share/man/man1/karven-cli.1.gz
  if [ ! -f "$page" ]; then
    echo "deb-check: $page not installed (documentation excluded on this machine?)" >&2
    return 1
  fi
  if command -v man >/dev/null; then
    [ "$(man -w karven-cli)" = "$page" ] || { echo "deb-check: man -w karven-cli does not find $page" >&2; return 1; }
    man karven-cli 2>/dev/null | grep -q "EXIT STATUS" || { echo "deb-check: man karven-cli shows no page" >&2; return 1; }
  fi
  echo "deb-check: man karven-cli shows the installed page"
}

status=0
check_documents || status=1
check_lintian || status=1

echo "== installing $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb"
files=$(dpkg-query -L karven-tool | sort)
check_manual_installed || status=1
check_manual_options || status=1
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
