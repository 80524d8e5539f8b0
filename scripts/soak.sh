#!/usr/bin/env bash
# The forest soak: SEEDS seeds (0 up) of MINUTES minutes of game time each, JOBS at a time, one
# row per seed (see tests/soak/ForestSoak.cpp). Fails when a seed broke a rule.
#   bash scripts/soak.sh BUILD_DIR [SEEDS] [MINUTES] [JOBS]
set -euo pipefail
build=${1:-build}
seeds=${2:-20}
minutes=${3:-20}
jobs=${4:-4}
soak="$build/tests/soak/kw_soak"
[ -x "$soak" ] || { echo "soak: $soak is not built" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seq 0 $((seeds - 1)) | xargs -P "$jobs" -I{} sh -c "'$soak' --seed {} --minutes $minutes > '$out/{}.row' 2>/dev/null; echo \$? > '$out/{}.rc'"
"$soak" --header
failed=0
for seed in $(seq 0 $((seeds - 1))); do
  cat "$out/$seed.row"
  [ "$(cat "$out/$seed.rc")" = 0 ] || failed=$((failed + 1))
done
echo "soak: $((seeds - failed)) of $seeds seeds kept every rule"
[ "$failed" = 0 ]
