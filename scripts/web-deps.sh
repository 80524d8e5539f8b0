#!/usr/bin/env bash
# Makes everything the browser build needs that is not in the tree, on a fresh Debian 12:
#   - the Debian packages of web-packages.txt (emscripten, chromium, nodejs, ...);
#   - Box2D, Recast/Detour, libogg + libvorbis and FreeType for wasm, built with emscripten from
#     Debian's source packages of the versions the native build links (a deb-src line is added
#     when apt has none).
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
ogg_version=$(dpkg-query -W -f='${source:Version}' libogg-dev)
vorbis_version=$(dpkg-query -W -f='${source:Version}' libvorbis-dev)
freetype_version=$(dpkg-query -W -f='${source:Version}' libfreetype-dev)
freetype_modules="$here/../web/freetype/ftmodule.h"
wanted="box2d $box2d_version, recastnavigation $recast_version, libogg $ogg_version, libvorbis $vorbis_version, freetype $freetype_version ($(cat "$freetype_modules" "$0" | md5sum | cut -c1-8))"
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

# The sound and font decoders: Xiph's and FreeType's own, as on the desktop.
for package in "libogg=$ogg_version" "libvorbis=$vorbis_version" "freetype=$freetype_version"; do
  fetch "$package" || {
    tail -5 "$deps/fetch-${package%%=*}.log" >&2
    exit 1
  }
done
# libogg sizes its types by looking into a compiled object, which emscripten's is not made for:
# wasm32's sizes are given.
ogg_sizes=()
for size in INT16:2 UINT16:2 INT32:4 UINT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  ogg_sizes+=("-DHAVE_${size%%:*}_SIZE=TRUE" "-D${size%%:*}_SIZE=${size##*:}")
done
# Compiled for the game's link-time optimisation, which keeps only what the game calls.
build_one "$(ls -d "$src"/libogg-*/)" ogg -DCMAKE_C_FLAGS=-flto -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${ogg_sizes[@]}"
build_one "$(ls -d "$src"/libvorbis-*/)" vorbis -DCMAKE_C_FLAGS=-flto -DCMAKE_PREFIX_PATH="$deps/prefix" \
  -DOGG_INCLUDE_DIR="$deps/prefix/include" -DOGG_LIBRARY="$deps/prefix/lib/libogg.a"
freetype_src=$(ls -d "$src"/freetype-*/)
cp "$freetype_modules" "$freetype_src/include/freetype/config/ftmodule.h"
# Unhinted outlines of one TrueType font are all the game draws: the hinting interpreter,
# variable fonts, colour, bitmap and SVG glyphs, glyph and font names, Mac resource forks and
# the character maps other than the Unicode ones (formats 4 and 12) stay out.
for option in FT_CONFIG_OPTION_SUBPIXEL_RENDERING FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB \
  FT_CONFIG_OPTION_POSTSCRIPT_NAMES FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS \
  FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG \
  TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES \
  TT_CONFIG_OPTION_BYTECODE_INTERPRETER TT_CONFIG_OPTION_SUBPIXEL_HINTING TT_CONFIG_OPTION_GX_VAR_SUPPORT \
  TT_CONFIG_OPTION_BDF TT_CONFIG_OPTION_SFNT_NAMES FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES \
  TT_CONFIG_CMAP_FORMAT_0 TT_CONFIG_CMAP_FORMAT_2 TT_CONFIG_CMAP_FORMAT_6 TT_CONFIG_CMAP_FORMAT_8 \
  TT_CONFIG_CMAP_FORMAT_10 TT_CONFIG_CMAP_FORMAT_13 TT_CONFIG_CMAP_FORMAT_14; do
  sed -i "s|^#define $option\b.*|/* & */|" "$freetype_src/include/freetype/config/ftoption.h"
done
build_one "$freetype_src" freetype -DCMAKE_C_FLAGS=-flto -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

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
