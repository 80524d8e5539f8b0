#!/usr/bin/env bash
# Physics and navigation figures: the engine against raw Box2D and DetourCrowd on the same
# bodies and agents, the navigation mesh's build at load and the cost of one obstacle change.
# Prints key<TAB>value<TAB>unit<TAB>label<TAB>goal lines; a missing tool prints n/a.
set -u
build="${1:-build}"
bench="$build/bench/kw_bench"

# key, benchmark name, counter, unit, label, goal
figures=(
  "physics_resting_engine_us|BM_PhysicsRestingFieldSideBySide|engine_us|us/step|physics step, 410 bodies mostly at rest + 100 trigger areas: engine|"
  "physics_resting_raw_us|BM_PhysicsRestingFieldSideBySide|raw_us|us/step|physics step, same bodies: raw Box2D (sleeping on)|"
  "physics_resting_ratio|BM_PhysicsRestingFieldSideBySide|engine_over_raw|x|physics step, mostly at rest: engine / raw Box2D|<= 2"
  "physics_clock_reads|BM_PhysicsRestingFieldSideBySide|engine_clock_reads|calls/step|Box2D profiling clock reads per engine step (mostly at rest)|few"
  "physics_moving_engine_us|BM_PhysicsStepSideBySide|engine_us|us/step|physics step, 2000 moving circles + 200 trigger areas: engine|"
  "physics_moving_raw_us|BM_PhysicsStepSideBySide|raw_us|us/step|physics step, same bodies: raw Box2D|"
  "physics_moving_ratio|BM_PhysicsStepSideBySide|engine_over_raw|x|physics step, all moving: engine / raw Box2D|<= 1.5"
  "nav_crowd5_engine_us|BM_NavCrowdSideBySide/5|world_us|us/step|crowd step, 5 agents: engine|"
  "nav_crowd5_raw_us|BM_NavCrowdSideBySide/5|raw_us|us/step|crowd step, 5 agents: raw DetourCrowd (sized 5, same settings)|"
  "nav_crowd5_ratio|BM_NavCrowdSideBySide/5|ratio|x|crowd step, 5 agents: engine / raw DetourCrowd|<= 1.5"
  "nav_crowd30_engine_us|BM_NavCrowdSideBySide/30|world_us|us/step|crowd step, 30 agents: engine|"
  "nav_crowd30_raw_us|BM_NavCrowdSideBySide/30|raw_us|us/step|crowd step, 30 agents: raw DetourCrowd|"
  "nav_crowd30_ratio|BM_NavCrowdSideBySide/30|ratio|x|crowd step, 30 agents: engine / raw DetourCrowd|<= 1.5"
  "nav_crowd200_ratio|BM_NavCrowdSideBySide/200|ratio|x|crowd step, 200 agents: engine / raw DetourCrowd|<= 1.5"
  "nav_crowd_standing_engine_us|BM_NavCrowdMostlyStanding|world_us|us/step|crowd step, 20 agents, 17 standing guard apart: engine|"
  "nav_crowd_standing_ratio|BM_NavCrowdMostlyStanding|ratio|x|crowd step, 20 agents, 17 standing: engine / raw DetourCrowd|< 1"
  "nav_crowd_game_scene_us|BM_NavCrowdGameScene/iterations:3600|us|us/step|crowd step on scene 1 (the full map, 23 agents), a minute of play: navigation's physics step|"
  "nav_build_game_scene_ms|BM_NavBuildGameScene|ms|ms|navigation mesh build at load, scene 1 (the full map; wall time, tiles on up to 4 threads)|<= 20"
  "nav_build_map_ms|BM_NavBuildMap|ms|ms|navigation mesh build at load, 150x100 map with 320 obstacles|< 1000"
  "nav_obstacle_change_ms|BM_NavObstacleChangeMap|ms|ms|one obstacle added or removed on that map: mesh up to date|<< the build"
)

na() {
  for f in "${figures[@]}"; do
    IFS='|' read -r key _ _ unit label goal <<<"$f"
    printf '%s\tn/a\t%s\t%s (%s)\t%s\n' "$key" "$unit" "$label" "$1" "$goal"
  done
  exit 0
}

# What the wrapped libraries cost a headless run of the game scene, from perf's samples (self
# time): Box2D's functions, the engine's physics around them, and Detour's (the crowd and its
# queries), in CPU per frame (600 s are 36,000 frames), from the quickest of three runs. The last
# row is the floor those libraries set: the run's x real time if the engine and the game cost
# nothing, 1 / (60 frames a second x (Box2D + Detour per frame)).
physics_shares() {
  local game="$build/app/kindlewood" config run best="" reason=""
  local box2d="physics_box2d_us_per_frame	%s	us	Box2D in a headless 600 s run of scene 1, per frame (perf, self time)%s	smaller"
  local glue="physics_glue_us_per_frame	%s	us	the engine's physics glue (PhysicsWorld, ContactBook, colliders, bodies), same run%s	smaller"
  local detour="nav_detour_us_per_frame	%s	us	Detour and DetourCrowd, same run, per frame (perf, self time)%s	smaller"
  local floor="libraries_floor_x_realtime	%s	x	headless x real time if the engine and game cost nothing: 1 / (60/s x (Box2D + Detour per frame)), same run%s	the full-map goal (>= 2000) needs this well above it"
  if ! command -v perf >/dev/null; then
    reason=" (perf missing)"
  elif [ ! -x "$game" ]; then
    reason=" (no $game)"
  else
    config="$(mktemp -d)"  # the game's preference store goes here, not into the user's
    for _ in 1 2 3; do
      XDG_CONFIG_HOME="$config" perf record -q -e cpu-clock -F 4000 -o "$config/perf.data" \
        "$game" --headless --scene 1 --seconds 600 >/dev/null 2>&1 || { best=""; break; }
      # "nanoseconds box2d-percent glue-percent detour-percent"
      run="$(perf report -i "$config/perf.data" --no-children --sort dso,sym --stdio -g none 2>/dev/null | awk '
        /^# Event count/ { ns = $NF }  # cpu-clock counts nanoseconds
        /^ +[0-9.]+%/ {
          share = $1 + 0
          if ($2 ~ /libbox2d/ || $NF ~ /^b2/ || $NF ~ /gettimeofday/) b += share
          else if ($2 ~ /libDetour/ || $NF ~ /^dt[A-Z]/) d += share
          else if ($0 ~ /kw::(PhysicsWorld|ContactBook|Collider|CircleCollider|CapsuleCollider|BoxCollider|Body)::/) g += share
        }
        END { printf "%d %f %f %f\n", ns, b, g, d }')"
      if [ -z "$best" ] || [ "${run%% *}" -lt "${best%% *}" ]; then best="$run"; fi
    done
    rm -rf "$config"
    if [ -n "$best" ]; then
      read -r ns b g d <<<"$best"
      per_frame() { awk -v ns="$ns" -v p="$1" 'BEGIN { printf "%.1f", ns / 36e6 * p / 100 }'; }
      # shellcheck disable=SC2059
      printf "$box2d\n" "$(per_frame "$b")" ""
      # shellcheck disable=SC2059
      printf "$glue\n" "$(per_frame "$g")" ""
      # shellcheck disable=SC2059
      printf "$detour\n" "$(per_frame "$d")" ""
      # shellcheck disable=SC2059
      printf "$floor\n" "$(awk -v ns="$ns" -v p="$b" -v q="$d" 'BEGIN {
        us = ns / 36e6 * (p + q) / 100; if (us > 0) printf "%.0f", 1e6 / (60 * us); else printf "n/a" }')" ""
      return
    fi
    reason=" (perf record failed: perf_event_paranoid?)"
  fi
  for row in "$box2d" "$glue" "$detour" "$floor"; do
    # shellcheck disable=SC2059
    printf "$row\n" n/a "$reason"
  done
}
physics_shares

[ -x "$bench" ] || na "no $bench: build with benchmarks"
command -v python3 >/dev/null || na "python3 missing"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_filter='^BM_(PhysicsRestingFieldSideBySide|PhysicsStepSideBySide|NavCrowdSideBySide|NavCrowdMostlyStanding|NavCrowdGameScene|NavBuildGameScene|NavBuildMap|NavObstacleChangeMap)' \
  --benchmark_format=json >"$out" 2>/dev/null || na "kw_bench failed"

printf '%s\n' "${figures[@]}" | python3 -c '
import json, sys
runs = {b["name"].split("/min_time")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
for line in sys.stdin:
    key, name, counter, unit, label, goal = line.rstrip("\n").split("|")
    run = runs.get(name)
    value = run.get(counter) if run else None
    text = "n/a" if value is None else ("%.3g" % value if value < 100 else "%.0f" % value)
    print("\t".join([key, text, unit, label if value is not None else label + " (not measured)", goal]))
' "$out"
