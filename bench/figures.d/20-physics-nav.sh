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
