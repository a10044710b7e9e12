#!/usr/bin/env bash
# The zip's README.txt and REFERENCE.txt, made from README.md as the Windows
# build makes them, name what a technician meets first: the manual the
# messages of a failed update, the reference the command line's own port
# error, --ftdi, the settings keys and the exit codes.
# Usage: zip_readme_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
status=0

# Each text with the phrases it must hold.
declare -A phrases=(
  [technician]="Unable to open com port|Locked controller!|Unknown Controller!|Write Error!|File too large!|HEX-Error line N:|Sync Error:|FTDI link not available!"
  [reference]="Unable to open com port (error N): reason|--ftdi|Locked controller!|KeepEeprom|FtdiLink|FastLink|exit code 143"
)
declare -A names=([technician]=README.txt [reference]=REFERENCE.txt)

for part in technician reference; do
  out=$2/${names[$part]}
  cmake -DREADME="$source_dir/README.md" -DOUT="$out" -DPART="$part" -DVERSION=test \
    -P "$source_dir/packaging/manual_text.cmake"
  grep -q $'\r$' "$out" || { echo "${names[$part]} has no CRLF line ends" >&2; status=1; }
  text=$(tr -d '\r' <"$out")
  IFS='|' read -ra wanted <<<"${phrases[$part]}"
  for phrase in "${wanted[@]}"; do
    grep -qF -- "$phrase" <<<"$text" || { echo "${names[$part]} does not name: $phrase" >&2; status=1; }
  done
  # Nothing of the developer's part, and no Markdown marks left.
  grep -qF "For developers" <<<"$text" && { echo "${names[$part]} holds the developer's part" >&2; status=1; }
  grep -qE '\*\*|`|^\|' <<<"$text" && { echo "${names[$part]} keeps Markdown marks" >&2; status=1; }
done
exit "$status"
