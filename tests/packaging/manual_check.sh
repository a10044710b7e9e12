#!/usr/bin/env bash
# The technician's manual stays short enough to be read, and the shipped texts
# send their reader only to sections they hold: the technician's part of
# README.md is under 2,000 words, and every `see "X"` or `under "X"` in
# README.txt and REFERENCE.txt names a heading of the same text, or of the
# other when it says so (`"X" in REFERENCE.txt`).
# Usage: manual_check.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
mkdir -p "$work"
readme=$source_dir/README.md
status=0

# The words a reader reads: no table rules or cell bars, no pictures, no
# comments.
technician=$(sed -n '/^# For technicians$/,/^<!-- end of the technician part -->$/p' "$readme")
[ -n "$technician" ] || { echo "README.md has no technician part" >&2; exit 1; }
words=$(sed -e '/^|[-| :]*|$/d' -e 's/|/ /g' -e '/^!\[/d' -e '/^<!--/,/-->/d' <<<"$technician" | wc -w)
if [ "$words" -ge 2000 ]; then
  echo "the technician's part of README.md has $words words, 2,000 or more" >&2
  status=1
fi

for part in technician:README reference:REFERENCE; do
  cmake -DREADME="$readme" -DOUT="$work/${part#*:}.txt" -DPART="${part%:*}" -DVERSION=test -DLINE_END=LF \
    -P "$source_dir/packaging/manual_text.cmake"
done

# A heading is a line underlined with - (or = for the title) to its length.
headings() {
  awk 'NR > 1 && /^[-=]+$/ && length($0) == length(previous) { print previous } { previous = $0 }' "$1"
}

# Each reference in the text, as "TEXT<TAB>SECTION": the text it names, or
# the text itself. Read as one line, since a reference may wrap.
references() {
  local file=$1 flat
  flat=$(tr '\n' ' ' <"$file" | tr -s ' ')
  grep -oE '\<([Ss]ee|under) "[^"]+"( in [A-Z]+\.txt)?' <<<"$flat" | sed -E 's/^([Ss]ee|under) //' || true
  grep -oE '"[^"]+" in [A-Z]+\.txt' <<<"$flat" || true
}
# "X" in FILE.txt names a section of FILE.txt, a plain "X" one of the text
# itself.
sections() {
  sed -E -e 's/^"([^"]+)" in ([A-Z]+\.txt)$/\2\t\1/' -e "s/^\"([^\"]+)\"\$/$1\t\1/" | sort -u
}

for text in README.txt REFERENCE.txt; do
  found=0
  while IFS=$'\t' read -r target section; do
    found=1
    [ -f "$work/$target" ] || { echo "$text names $target, which is not shipped" >&2; status=1; continue; }
    headings "$work/$target" | grep -qxF -- "$section" ||
      { echo "$text sends the reader to \"$section\", which $target has no heading for" >&2; status=1; }
  done < <(references "$work/$text" | sections "$text")
  # Both texts send their reader on; finding nothing means the patterns above
  # no longer match how the texts refer.
  [ "$found" -eq 1 ] || { echo "$text sends the reader nowhere: the check finds no references" >&2; status=1; }
done
exit "$status"
