#!/usr/bin/env bash
# Builds the browser build into OUT/site (index.html, kindlewood.js, .wasm, .data) and prints
# what the page downloads, gzipped. Installs what is missing first (scripts/web-deps.sh).
#   scripts/build-web.sh NATIVE_BUILD OUT JOBS
# The art and sounds come from the native build's generators (built and run in NATIVE_BUILD).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native=$(realpath -m "$1") out=$(realpath -m "$2") jobs=${3:-3}
export NODE_PATH=/usr/share/nodejs JOBS=$jobs
# Everything a page downloads, gzipped, is to stay within this: 1.6 MB, since the checked font
# and sound decoders, the second language, the gamepad and the offline page filled the 1.5 MB it was.
budget=1600000

bash "$root/scripts/setup-deps.sh"
bash "$root/scripts/web-deps.sh" "$out/deps"

echo "web: the art and sounds, from the native generators in $native"
[[ -f $native/CMakeCache.txt ]] || cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" -j "$jobs" --target kw_generated_art kw_generated_audio >/dev/null
# Packed beside, then only what changed is moved in: the data file is packed again, and the
# game linked again, only when a file in it changed.
rm -rf "$out/generated.new" "$out/font.new"
/usr/bin/python3 "$root/web/pack-assets.py" "$native/generated" "$out/generated.new" "$out/generated.cache"
mkdir -p "$out/font.new"
/usr/bin/python3 "$root/web/font-subset.py" /usr/share/fonts/truetype/wqy/wqy-microhei.ttc \
  "$out/font.new/kindlewood.ttf" "$root" 2>/dev/null
/usr/bin/python3 "$root/web/move-changed.py" "$out/generated.new" "$out/generated" "$out/font.new" "$out/font"

echo "web: the game, with emscripten"
emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DKW_BUILD_TESTS=OFF \
  -DKW_BUILD_BENCH=OFF -DKW_WEB_DEPS="$out/deps" -DKW_WEB_GENERATED="$out/generated" \
  -DKW_WEB_FONT="$out/font/kindlewood.ttf" >"$out/configure.log" 2>&1 || { tail -30 "$out/configure.log"; exit 1; }
cmake --build "$out/game" -j "$jobs" >"$out/build.log" 2>&1 || { grep -E "error|FAILED" "$out/build.log" | head -30; exit 1; }

/usr/bin/python3 "$root/web/make-site.py" "$out/game/app" "$root/web" "$out/site"

# The size table: each file the page downloads, gzipped (-9) as make web-serve sends it (the
# installed page's larger icon is fetched only when it is added to a home screen).
gz() { gzip -9c "$1" | wc -c; }
kb() { awk -v b="$1" 'BEGIN { printf "%8.1f KB", b / 1024 }'; }
echo
echo "web: what the page downloads (gzipped)"
total=0
for f in index.html "$(cd "$out/site" && ls kindlewood.*.js)" "$(cd "$out/site" && ls kindlewood.*.wasm)" \
  "$(cd "$out/site" && ls kindlewood.*.data)" sw.js manifest.webmanifest icon-192.png; do
  size=$(gz "$out/site/$f")
  total=$((total + size))
  printf '  %-30s %s  (%s raw)\n' "$f" "$(kb "$size")" "$(kb "$(stat -c %s "$out/site/$f")")"
done
# What the data file holds, raw (its parts add up to its raw size, less emscripten's index).
raw() { find "$@" -type f -printf '%s\n' | awk '{ t += $1 } END { print t + 0 }'; }
echo "  kindlewood.*.data holds (raw):"
printf '    %-28s %s\n' "art (Sprites)" "$(kb "$(raw "$out/generated/Sprites")")"
printf '    %-28s %s\n' "sounds (Audio)" "$(kb "$(raw "$out/generated/Audio")")"
printf '    %-28s %s\n' "glyphs (font)" "$(kb "$(raw "$out/font/kindlewood.ttf")")"
printf '    %-28s %s\n' "scenes and data" "$(kb "$(raw "$root/assets")")"
printf '  %-30s %s  of %s\n' "total (sent, gzipped)" "$(kb "$total")" "$(kb "$budget")"
if ((total > budget)); then
  echo "web: over the budget by $(kb $((total - budget)))"
  exit 1
fi
printf '  %-30s %s\n' "room left" "$(kb $((budget - total)))"
echo "web: the page is in $out/site (make web-serve serves it)"
