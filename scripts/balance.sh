#!/bin/bash
# The tuning table: the stranger (a first-time player that knows only what it sees) plays the
# forest from the start menu on SEEDS seeds, JOBS at a time, each on a preference store of its
# own; one row per seed, then the medians and ranges.
#   bash scripts/balance.sh [BUILD] [JOBS] [SEEDS]
set -euo pipefail
build=${1:-build}
jobs=${2:-6}
seeds=${3:-30}
game="$build/app/kindlewood"
[ -x "$game" ] || { echo "balance: $game is not built (make build)" >&2; exit 2; }
out=$(mktemp -d "${TMPDIR:-/tmp}/kindlewood-balance.XXXXXX")
trap 'rm -rf "$out"' EXIT

play() {
  local seed=$1
  mkdir -p "$out/$seed/config"
  XDG_CONFIG_HOME="$out/$seed/config" "$game" --headless --bot Stranger --seed "$seed" \
    >"$out/$seed/log" 2>&1 || true
  grep -E '^\[(info|error)\] stranger (reached|ran)' "$out/$seed/log" | tail -1 >"$out/$seed/result" || true
}
export -f play
export game out
seq 0 $((seeds - 1)) | xargs -P "$jobs" -I{} bash -c 'play {}'

printf '%-5s %-8s %9s %7s %10s %8s %8s  %s\n' seed ending "time (s)" deaths "picked (s)" "burnt (s)" strikes "never found"
for seed in $(seq 0 $((seeds - 1))); do
  line=$(cat "$out/$seed/result" 2>/dev/null || true)
  if [[ $line =~ reached\ (Ending[AB])\ at\ ([0-9.]+)\ s ]]; then
    ending=${BASH_REMATCH[1]}
    time=${BASH_REMATCH[2]}
  else
    ending=none
    time=-
  fi
  [[ $line =~ deaths\ ([0-9]+) ]] && deaths=${BASH_REMATCH[1]} || deaths=?
  [[ $line =~ picked\ up\ ([0-9]+) ]] && picked=${BASH_REMATCH[1]} || picked=?
  [[ $line =~ burnt\ ([0-9]+) ]] && burnt=${BASH_REMATCH[1]} || burnt=?
  [[ $line =~ strikes\ ([0-9]+) ]] && strikes=${BASH_REMATCH[1]} || strikes=?
  [[ $line =~ never\ found:\ (.*)$ ]] && missing=${BASH_REMATCH[1]} || missing=?
  printf '%-5s %-8s %9s %7s %10s %8s %8s  %s\n' "$seed" "$ending" "$time" "$deaths" "$picked" "$burnt" "$strikes" "$missing"
done | tee "$out/table"

# Medians and ranges. A seed without an ending counts as slower than every ending for the
# median of the time (it is "over 40 minutes"); the range is that of the seeds that ended.
awk -v seeds="$seeds" '
  function median(a, n,   s, i, j, t) {
    for (i = 1; i <= n; i++) s[i] = a[i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
    return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
  }
  function range(a, n,   lo, hi, i) {
    lo = a[1]; hi = a[1]
    for (i = 2; i <= n; i++) { if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
    return lo " to " hi
  }
  NR >= 1 {
    n++
    t[n] = $3 == "-" ? 1e9 : $3
    if ($3 != "-") { e++; ended[e] = $3; if ($3 <= 2400) within++ }
    d[n] = $4; p[n] = $5; b[n] = $6; s[n] = $7
    if ($4 > 0) died++
  }
  END {
    mt = median(t, n)
    # With an even count the middle two are averaged; one of them without an ending makes it none.
    if (mt > 2400) mt = 1e9
    printf "\nseeds %d; an ending within 40 minutes on %d (%.0f %%)\n", n, within, 100 * within / n
    shown = (mt >= 1e9) ? "none (over 40 minutes)" : sprintf("%.1f s (%.1f min)", mt, mt / 60)
    printf "time to an ending: median %s; range %s s (of the %d seeds that ended)\n", shown, (e ? range(ended, e) : "-"), e
    printf "deaths: median %s, range %s; seeds with a death %d\n", median(d, n), range(d, n), died
    printf "fuel picked up: median %s s, range %s s\n", median(p, n), range(p, n)
    printf "fuel burnt: median %s s, range %s s\n", median(b, n), range(b, n)
    printf "strikes: median %s, range %s\n", median(s, n), range(s, n)
  }' "$out/table"
