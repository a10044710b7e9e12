#!/usr/bin/env bash
# Installs what the build, the tests and the tool need on Debian 12, if missing.
# Usage: scripts/setup.sh [windows|fuzz|package]   ("windows" adds the cross
# compilers and wine, "fuzz" clang with libFuzzer and the sanitizers' runtime,
# "package" lintian for the Debian package's check)
set -euo pipefail
# fonts-liberation2: Liberation Sans has Arial's metrics, the nearest to the
# window's own font, so the fixed-width labels and boxes hold their texts.
# libftdi1-dev: the bit-bang link reaches FTDI adapters through it.
packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev
          qt6-base-dev libsimpleini-dev libftdi1-dev pkg-config avra fonts-dejavu-core fonts-liberation2)
if [ "${1:-}" = windows ]; then
  # The smoke run drives the demo in a virtual X server and photographs it;
  # the zip is unpacked again for the import check.
  packages+=(g++-mingw-w64-x86-64-posix googletest wine64 xvfb xauth xdotool imagemagick unzip)
fi
if [ "${1:-}" = fuzz ]; then
  # libFuzzer and clang's sanitizer runtimes are in libclang-rt-dev, which
  # clang only recommends.
  packages+=(clang libclang-rt-dev)
fi
if [ "${1:-}" = package ]; then
  packages+=(lintian)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
echo "Installing: ${missing[*]}"
# Another apt (an unattended upgrade, a second setup) may hold the package
# manager's lock: wait for it, up to APT_LOCK_SECONDS, rather than fail.
lock=(-o "DPkg::Lock::Timeout=${APT_LOCK_SECONDS:-600}")
$sudo apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
