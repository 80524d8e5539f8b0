#!/usr/bin/env bash
# The game scene's frame: headless x real time (the game itself, 600 s of game time, start-up
# apart, median of rounds), the instructions of a headless frame (callgrind), and from the frame probe
# (bench/frame) the main thread's CPU time per frame and our heap allocations per frame in
# steady state, headless and drawn in a 320x144 window under Xvfb.
# Prints key<TAB>value<TAB>unit<TAB>label<TAB>goal lines (see bench/figures.sh).
set -u
build="$1"
game="$build/app/kindlewood"
probe="$build/bench/frame/kw_frame_probe"
config="$(mktemp -d)"  # the game's preference store goes here, not into the user's
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config"

row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@"; }

# headless x real time: 600 s of game time, start-up apart (each round times a 600 s run and
# a 1 s run, which starts, loads and builds the navigation mesh in its first frame, one after
# the other, their order alternating; the figure is the 599 s between over the difference of
# their times), the median of the rounds with their range.
rounds=${KW_REALTIME_ROUNDS:-7}
if [ -x "$game" ]; then
  xs=()
  for ((i = 0; i < rounds; i++)); do
    declare -A took=()
    order=(600 1); ((i % 2)) && order=(1 600)
    for seconds in "${order[@]}"; do
      start=$(date +%s%N)
      "$game" --headless --scene 1 --seconds "$seconds" >/dev/null 2>&1 || { xs=(); break 2; }
      took[$seconds]=$(( $(date +%s%N) - start ))
    done
    xs+=("$(awk -v a="${took[600]}" -v b="${took[1]}" 'BEGIN { d = a - b; if (d <= 0) d = 1; printf "%.1f", 599e9 / d }')")
    unset took
  done
  if [ ${#xs[@]} -eq 0 ]; then
    row headless_x_realtime n/a x "headless game scene, x real time (the run failed)" ">= 2500"
  else
    read -r median low high < <(printf '%s\n' "${xs[@]}" | sort -g | awk '{ v[NR] = $1 } END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.0f %.0f %.0f", m, v[1], v[NR] }')
    row headless_x_realtime "$median" x \
      "headless game scene, x real time, start-up apart (median of $rounds rounds, $low..$high)" ">= 2500"
  fi
else
  row headless_x_realtime n/a x "headless game scene, x real time (no $game)" ">= 2500"
fi

# Start-up: the process run to the end of the scene load without a frame (the navigation mesh
# is built in the first frame, so it is not in this), and with its first second of game.
best_ms() {  # best of five runs of the game with these arguments, in ms; nothing when one fails
  local best="" start ns
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$game" "$@" >/dev/null 2>&1 || return 1
    ns=$(( $(date +%s%N) - start ))
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.1f", ns / 1e6 }'
}
for run in "load:0:start-up and scene load, no frame" "first_second:1:start-up, load and the first second of game"; do
  IFS=: read -r key seconds what <<<"$run"
  if [ -x "$game" ] && ms="$(best_ms --headless --scene 1 --seconds "$seconds")"; then
    row "headless_${key}_ms" "$ms" ms "headless game scene, $what" "600 s at 2000x: 300 ms in all"
  else
    row "headless_${key}_ms" n/a ms "headless game scene, $what (the run failed)" "600 s at 2000x: 300 ms in all"
  fi
done

# Instructions per headless frame in steady state, which a shared machine does not blur: the
# game run under callgrind for 60 s and for 120 s of game time, the difference over the 3,600
# frames between (so neither the start-up nor the first frame's navigation mesh counts).
instructions_of() {  # seconds of game time: the instructions of the whole run, or nothing
  local out="$config/callgrind.$1"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$game" --headless --scene 1 --seconds "$1" \
    >/dev/null 2>&1 || return 1
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}
if ! command -v valgrind >/dev/null 2>&1; then
  row frame_instructions_headless n/a instructions "instructions per headless frame, scene 1 (valgrind missing)" smaller
elif [ -x "$game" ] && short="$(instructions_of 60)" && long="$(instructions_of 120)" && [ -n "$short" ] && [ -n "$long" ]; then
  row frame_instructions_headless "$(awk -v a="$short" -v b="$long" 'BEGIN { printf "%.0f", (b - a) / 3600 }')" \
    instructions "instructions per headless frame, scene 1 (callgrind, steady state)" smaller
else
  row frame_instructions_headless n/a instructions "instructions per headless frame, scene 1 (the callgrind runs failed)" smaller
fi

# Best of three probe runs: prints "us allocations" or nothing.
probe_best() {
  local best_us="" best_allocs=""
  for _ in 1 2 3; do
    out="$("$@" 2>/dev/null)" || return 1
    us=$(awk '$1 == "us_per_frame" { print $2 }' <<<"$out")
    allocs=$(awk '$1 == "allocations_per_frame" { print $2 }' <<<"$out")
    [ -n "$us" ] || return 1
    if [ -z "$best_us" ] || awk -v a="$us" -v b="$best_us" 'BEGIN { exit !(a < b) }'; then best_us=$us; fi
    best_allocs=$allocs  # the same in every run: the runs are repeatable
  done
  echo "$best_us $best_allocs"
}

frame_rows() {  # mode label-suffix result-or-reason
  local mode="$1" what="$2" result="$3" reason="$4"
  if [ -n "$result" ]; then
    read -r us allocs <<<"$result"
    row "frame_us_$mode" "$us" "µs" "main thread CPU per frame, $what (best of 3)" -
    row "allocations_per_frame_$mode" "$allocs" "allocations" "our heap allocations per frame on the main thread, malloc level, $what" "0"
  else
    row "frame_us_$mode" n/a "µs" "main thread CPU per frame, $what ($reason)" -
    row "allocations_per_frame_$mode" n/a "allocations" "our heap allocations per frame on the main thread, malloc level, $what ($reason)" "0"
  fi
}

if [ ! -x "$probe" ]; then
  frame_rows headless headless "" "no $probe"
  frame_rows drawn "drawn at 320x144" "" "no $probe"
  exit 0
fi
frame_rows headless headless "$(probe_best "$probe" --warmup 600 --frames 6000)" "the probe failed"
if command -v xvfb-run >/dev/null 2>&1; then
  frame_rows drawn "drawn at 320x144" \
    "$(probe_best xvfb-run -a -s "-screen 0 640x480x24" "$probe" --window 320x144 --warmup 300 --frames 600)" \
    "the probe failed under xvfb-run"
else
  frame_rows drawn "drawn at 320x144" "" "no xvfb-run"
fi
