#!/usr/bin/env bash
# Usage: scripts/windows-package.sh BUILD_DIR
#
# Builds the three Windows programs (karven-tool.exe, karven-demo.exe,
# karven-cli.exe) and nothing else, each one static file,
# and packs them stripped with the Windows README into
# BUILD_DIR/karven-tool-VERSION-windows-x64.zip. Then checks that every
# program needs nothing but Windows' own DLLs (from its import table) and
# prints the programs' sizes.
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
mkdir -p "$1"
build=$(cd "$1" && pwd)
# shellcheck source=scripts/windows-common.sh
. "$(dirname "$0")/windows-common.sh"
objdump=x86_64-w64-mingw32-objdump
# The programs of the zip (packaging/CMakeLists.txt installs these).
zip_programs=(karven-tool karven-demo karven-cli)

# DLLs that every 64-bit Windows 10 and 11 has in its system folder; the
# api-ms-win-* names are Windows' own API sets. A DLL outside this list
# (a mingw runtime, a Qt DLL) would be missing on a technician's PC.
# Compared without regard to case, as Windows does.
system_dlls='^(advapi32|authz|bcrypt|cfgmgr32|comctl32|comdlg32|crypt32|d3d9|d3d11|d3d12|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|mpr|msvcrt|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|ucrtbase|user32|userenv|uxtheme|version|winmm|winspool\.drv|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]*)(\.dll)?$'

# The import check: every DLL named in each program's import table must be a
# system DLL. Prints the list, fails on any other.
check_imports() {
  local exe=$1 dll bad=0
  local dlls
  dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -fu)
  echo "$(basename "$exe") imports: $(paste -sd' ' <<<"$dlls")"
  while read -r dll; do
    if ! grep -Eiq "$system_dlls" <<<"$dll"; then
      echo "  not a Windows system DLL: $dll" >&2
      bad=1
    fi
  done <<<"$dlls"
  return "$bad"
}

start=$SECONDS
configure_project
# Only what the zip holds: CPack's own "package" target would build every
# test program first.
cmake --build "$project" -j "$jobs" --target "${zip_programs[@]}"
rm -f "$project"/karven-tool-*-windows-x64.zip
(cd "$project" && cpack --config CPackConfig.cmake >/dev/null)
zip=$(ls -t "$project"/karven-tool-*-windows-x64.zip | head -n 1)

# The check runs on the programs as shipped: those inside the zip.
unpacked="$build/zip-check"
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$zip")
status=0
echo "== import tables"
while read -r exe; do
  check_imports "$exe" || status=1
done < <(find "$unpacked" -name '*.exe' | sort)
echo "== programs in $(basename "$zip")"
find "$unpacked" -type f -printf '%s\t%P\n' | sort -k2 | awk -F'\t' '{ printf "%10d  %s (%.1f MB)\n", $1, $2, $1 / 1048576 }'
cp "$zip" "$build/"
echo "zip: $build/$(basename "$zip") ($(stat -c %s "$zip") bytes), $((SECONDS - start)) s"
exit "$status"
