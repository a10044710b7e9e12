#!/usr/bin/env bash
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS]
#
# Runs each program file reader's fuzz target (built by `make fuzz` with
# libFuzzer and the sanitizers) for SECONDS (60 by default) inside
# isolate-serial. New inputs go to a working corpus in BUILD_DIR, seeded from
# tests/fuzz/corpus, so the repository's corpus only changes by hand. Fails
# when a target crashes, leaks or hangs; the input that did it is left in
# BUILD_DIR/fuzz-artifacts/ and named in the output: add it to the seed corpus
# once the reader is mended.
set -euo pipefail

if [ "$#" -lt 1 ] || [ "$#" -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-60}
repo=$(cd "$(dirname "$0")/.." && pwd)
isolate=${ISOLATE:-$repo/../shared/tools/isolate-serial}
[ -x "$isolate" ] || { echo "isolate-serial not found ($isolate)" >&2; exit 1; }

status=0
for reader in object_file intel_hex; do
  target=$build/tests/fuzz/${reader}_fuzz
  work=$build/fuzz-corpus/$reader
  artifacts=$build/fuzz-artifacts/$reader/
  mkdir -p "$work" "$artifacts"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts")
  [ -f "$repo/tests/fuzz/$reader.dict" ] && options+=(-dict="$repo/tests/fuzz/$reader.dict")
  echo "== fuzzing the $reader reader for $seconds s"
  if "$isolate" "$target" "${options[@]}" "$work" "$repo/tests/fuzz/corpus/$reader"; then
    echo "fuzz: $reader: no crash in $seconds s"
  else
    echo "fuzz: $reader: FAILED, input in $artifacts" >&2
    status=1
  fi
done
exit "$status"
