#!/usr/bin/env bash
# Prints the speed figures as one markdown table: figure | before | now | unit | goal.
#   bench/figures.sh [BUILD_DIR]      (default: build)
# Every bench/figures.d/*.sh runs in name order with the build folder as $1 and prints one line
# per figure: key<TAB>value<TAB>unit<TAB>label<TAB>goal. The figure from before the speed work is
# kept beside each probe in bench/figures.d/<probe>.before as key<TAB>value lines.
# A probe that fails prints nothing (its failure is noted under the table); the table is printed.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-build}" 2>/dev/null && pwd)" || { echo "figures.sh: no build folder '${1:-build}'" >&2; exit 2; }

rows=() notes=()
for probe in "$here"/figures.d/*.sh; do
  [ -e "$probe" ] || continue
  name="$(basename "$probe" .sh)"
  before="$here/figures.d/$name.before"
  if ! out="$(bash "$probe" "$build")"; then notes+=("$name: the probe failed (exit $?)"); fi
  while IFS=$'\t' read -r key value unit label goal; do
    [ -n "$key" ] || continue
    old="-"
    if [ -f "$before" ]; then
      found="$(awk -F'\t' -v k="$key" '$1 == k { print $2; exit }' "$before")"
      [ -n "$found" ] && old="$found"
    fi
    rows+=("| $label | $old | $value | $unit | ${goal:--} |")
  done <<<"$out"
done

echo "| figure | before | now | unit | goal |"
echo "|---|---|---|---|---|"
for row in "${rows[@]+"${rows[@]}"}"; do echo "$row"; done
for note in "${notes[@]+"${notes[@]}"}"; do echo; echo "$note"; done
exit 0
