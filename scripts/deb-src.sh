#!/usr/bin/env bash
# apt-get source reads deb-src lines: adds them beside the deb lines when apt has none (as root,
# or through sudo; SUDO=-n makes sudo fail instead of asking for a password).
#   scripts/deb-src.sh
set -euo pipefail

grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "deb-src: apt has no deb-src lines and there is no sudo to add them" >&2; exit 1; }
  as_root=(sudo ${SUDO:-})
fi
echo "deb-src: adding deb-src lines for apt-get source"
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${as_root[@]}" tee /etc/apt/sources.list.d/kindlewood-deb-src.sources >/dev/null
else
  grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list | sed -E 's/^([[:space:]]*)deb /\1deb-src /' |
    "${as_root[@]}" tee /etc/apt/sources.list.d/kindlewood-deb-src.list >/dev/null
fi
"${as_root[@]}" apt-get update -qq
