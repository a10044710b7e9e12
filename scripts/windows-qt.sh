#!/usr/bin/env bash
# Usage: scripts/windows-qt.sh
# Prints the prefix of a static Qt 6.4.2 for x86_64-w64-mingw32 (Core, Gui,
# Widgets, Test; the windows and offscreen platform plugins), making it first
# when it is not there yet. Everything else goes to stderr.
#
# Debian packages no Qt for Windows, and building it takes about 45 minutes on
# two cores, so the result is kept outside the build tree, where it survives
# `make clean` and later CI runs on the same machine:
#   $KARVEN_QT_CACHE (default ~/.cache/karven-qt6-mingw)/<checksum>/qt6-mingw-static
# The checksum is that of the ready-made archive that the shared cache holds
# (../shared/cache/qt6-mingw); a Qt built here from source lands under the
# same key, since it is the same recipe.
#
# With that archive present and matching its SHA256SUMS it is unpacked (a few
# seconds). Otherwise the same Qt is built from Debian's own qt6-base source
# package (the orig tarball, with Debian's Qt as the host tools). Nothing is
# fetched from anywhere but Debian's package archive.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
shared_cache=${KARVEN_QT_SHARED:-$repo/../shared/cache/qt6-mingw}
cache_root=${KARVEN_QT_CACHE:-$HOME/.cache/karven-qt6-mingw}
archive=qt6.4.2-mingw-static.tar.xz
# The archive's checksum names the cache folder even when the archive is
# absent, so a Qt built from source is found again by the next run.
key=7c7afd819a4fec923f968be710ae18bb3b5534f7dc977d9c806deab6c038807d
qt_version=6.4.2
jobs=${JOBS:-2}
prefix="$cache_root/$key/qt6-mingw-static"
log() { echo "windows-qt: $*" >&2; }

ready() { [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] && [ -f "$prefix/.complete" ]; }

# Unpacks the shared archive when it is there and its checksum is the one
# expected; a damaged or different archive is ignored and Qt is built instead.
unpack_shared() {
  [ -f "$shared_cache/$archive" ] && [ -f "$shared_cache/SHA256SUMS" ] || return 1
  (cd "$shared_cache" && grep " $archive\$" SHA256SUMS | sha256sum --check --status) || {
    log "$shared_cache/$archive does not match its SHA256SUMS; building Qt instead"
    return 1
  }
  grep -q "^$key  $archive\$" "$shared_cache/SHA256SUMS" || {
    log "$shared_cache/$archive is not the expected build; building Qt instead"
    return 1
  }
  log "unpacking $shared_cache/$archive into $cache_root/$key"
  local tmp="$cache_root/$key.tmp"
  rm -rf "$tmp"
  mkdir -p "$tmp"
  tar -xJf "$shared_cache/$archive" -C "$tmp"
  place "$tmp/qt6-mingw-static"
  rm -rf "$tmp"
}

# Moves a finished prefix into place in one step, so that an interrupted run
# never leaves a half-filled prefix that looks ready.
place() {
  touch "$1/.complete"
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  mv "$1" "$prefix"
}

# Debian's archive serves sources only with a deb-src entry: one for
# bookworm main, where qt6-base 6.4.2 lives, on Debian's own mirror.
ensure_deb_src() {
  if apt-get source --print-uris qt6-base >/dev/null 2>&1; then return 0; fi
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  log "adding a deb-src entry for bookworm main"
  $sudo tee /etc/apt/sources.list.d/karven-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update -qq
}

# The recipe the shared archive was made with: Debian's orig tarball of
# qt6-base (without Debian's own patches, which are for Linux), one patch of
# ours, a static release build with a static runtime.
build_from_source() {
  local work="$cache_root/$key.build"
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  log "building Qt $qt_version for mingw from Debian's qt6-base source (about 45 minutes)"
  # Debian's Qt 6.4.2 runs the code generators (moc, rcc, uic) of the cross
  # build; the cross compilers and Ninja build it.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix ninja-build cmake xz-utils patch >&2
  ensure_deb_src
  rm -rf "$work"
  mkdir -p "$work/src" "$work/build"
  (cd "$work" && apt-get source --download-only qt6-base >&2)
  local orig
  orig=$(ls "$work"/qt6-base_"$qt_version"*.orig.tar.* 2>/dev/null | head -n 1)
  [ -n "$orig" ] || { log "Debian's qt6-base source is not version $qt_version"; exit 1; }
  tar -xf "$orig" -C "$work/src" --strip-components=1
  patch -d "$work/src" -p1 <"$repo/scripts/windows-qt/0001-windows-directwrite3-needs-direct2d.patch" >&2

  # configure works in the current folder, which must be empty.
  (cd "$work/build" && "$work/src/configure" -prefix "$work/qt6-mingw-static" -static -static-runtime -release \
    -qt-host-path /usr -nomake tests -nomake examples \
    -no-opengl -no-dbus -no-pkg-config -no-icu -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg \
    -qt-freetype -qt-harfbuzz -qt-doubleconversion \
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-tabletevent \
    -no-feature-direct2d \
    -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2)
  cmake --build "$work/build" --parallel "$jobs" >&2
  cmake --install "$work/build" >&2
  place "$work/qt6-mingw-static"
  rm -rf "$work"
}

if ! ready; then
  unpack_shared || build_from_source
fi
ready || { log "no usable Qt in $prefix"; exit 1; }
echo "$prefix"
