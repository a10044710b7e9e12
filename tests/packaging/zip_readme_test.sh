#!/usr/bin/env bash
# The zip's README.txt, made from README.md as the Windows build makes it,
# names what a technician meets first: the command line's own port error,
# --ftdi, and the messages of a failed update.
# Usage: zip_readme_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
out=$2/README.txt
cmake -DREADME="$source_dir/README.md" -DOUT="$out" -DVERSION=test -P "$source_dir/packaging/windows/readme_txt.cmake"
grep -q $'\r$' "$out" || { echo "README.txt has no CRLF line ends" >&2; exit 1; }
text=$(tr -d '\r' <"$out")
status=0
for phrase in "Unable to open com port (error N): reason" "--ftdi" "Locked controller!" "Unknown Controller!" \
              "Write Error!" "File too large!" "HEX-Error line N:" "Sync Error:" "FTDI link not available!" \
              "KeepEeprom" "FtdiLink" "FastLink" "exit code 143"; do
  grep -qF -- "$phrase" <<<"$text" || { echo "README.txt does not name: $phrase" >&2; status=1; }
done
# Nothing of the developer's part, and no Markdown marks left.
grep -qF "For developers" <<<"$text" && { echo "README.txt holds the developer's part" >&2; status=1; }
grep -qE '\*\*|`|^\|' <<<"$text" && { echo "README.txt keeps Markdown marks" >&2; status=1; }
exit "$status"
