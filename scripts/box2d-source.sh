#!/usr/bin/env bash
# Unpacks Debian's source of Box2D, the version libbox2d-dev installs, into DIR (once: a second
# run with the source in place does nothing). The desktop build compiles it (cmake/Box2D.cmake).
#   scripts/box2d-source.sh DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir=$(realpath -m "$1")

version=$(dpkg-query -W -f='${source:Version}' libbox2d-dev 2>/dev/null) ||
  { echo "box2d-source: libbox2d-dev is not installed (scripts/setup-deps.sh installs it)" >&2; exit 1; }
[[ -f $dir/version && $(cat "$dir/version") == "$version" ]] && exit 0

bash "$here/deb-src.sh"
rm -rf "$dir"
mkdir -p "$dir/fetch"
echo "box2d-source: fetching the Debian source of box2d $version"
if ! (cd "$dir/fetch" && apt-get source -qq "box2d=$version" >"$dir/fetch.log" 2>&1); then
  grep -hE '^(E|W):' "$dir/fetch.log" | head -3 >&2 || true
  echo "box2d-source: apt-get source box2d=$version failed (no network, or no deb-src line for Debian's archive?)" >&2
  exit 1
fi
mv "$(ls -d "$dir"/fetch/box2d-*/)" "$dir/box2d"
rm -rf "$dir/fetch"
echo "$version" >"$dir/version"
