#!/usr/bin/env bash
# Makes everything the browser build needs that is not in the tree, on a fresh Debian 12:
#   - the Debian packages of web-packages.txt (emscripten, chromium, nodejs, ...);
#   - Box2D and Recast/Detour for wasm, built with emscripten from Debian's source packages of
#     the versions the native build links (a deb-src line is added when apt has none).
# Idempotent: a second run with everything in place does nothing.
#   scripts/web-deps.sh DEPS_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
deps=$(realpath -m "$1")
export NODE_PATH=/usr/share/nodejs

bash "$here/setup-deps.sh" "$here/web-packages.txt"

stamp="$deps/libraries.stamp"
box2d_version=$(dpkg-query -W -f='${source:Version}' libbox2d-dev)
recast_version=$(dpkg-query -W -f='${source:Version}' librecast-dev)
wanted="box2d $box2d_version, recastnavigation $recast_version"
[[ -f $stamp && $(cat "$stamp") == "$wanted" ]] && exit 0

bash "$here/deb-src.sh"

src="$deps/src"
rm -rf "$src" "$deps/prefix" "$deps/build"
mkdir -p "$src"
fetch() {  # fetch PACKAGE=VERSION: Debian's source package, unpacked in $src
  echo "web-deps: fetching the Debian source of ${1/=/ }"
  (cd "$src" && apt-get source -qq "$1" >"$deps/fetch-${1%%=*}.log" 2>&1)
}

build_one() {  # build_one SOURCE_DIR NAME CMAKE_ARGS...
  local dir=$1 name=$2
  shift 2
  echo "web-deps: building $name for wasm"
  emcmake cmake -S "$dir" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$deps/prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name.log" 2>&1
  cmake --build "$deps/build/$name" -j "${JOBS:-3}" >>"$deps/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1 || {
    tail -30 "$deps/$name.log" >&2
    exit 1
  }
}

fetch "box2d=$box2d_version" || {
  tail -5 "$deps/fetch-box2d.log" >&2
  echo "web-deps: apt-get source box2d failed; is there a deb-src line for Debian's archive?" >&2
  exit 1
}
build_one "$(ls -d "$src"/box2d-*/)" box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF

# Without Recast/Detour the browser build still plays: its agents walk straight lines
# (engine/nav/StraightNavigation.cpp). Some mirrors lack this source package's files.
if fetch "recastnavigation=$recast_version"; then
  build_one "$(ls -d "$src"/recastnavigation-*/)" recast -DRECASTNAVIGATION_DEMO=OFF \
    -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
else
  grep -h '^E:' "$deps/fetch-recastnavigation.log" | head -2 >&2 || true
  echo "web-deps: WARNING: the Debian source of recastnavigation $recast_version cannot be had here;" \
    "the browser build's agents walk straight lines" >&2
fi
echo "$wanted" >"$stamp"
