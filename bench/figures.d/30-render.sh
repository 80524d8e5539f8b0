#!/usr/bin/env bash
# Drawing and startup figures of the game scene, one tab-separated line each:
#   key  value  unit  label  goal
# - draw calls and GL calls per drawn frame, counted by apitrace over a second of windowed play
#   (the median frame after the first few);
# - startup to the first frame against the bare GLFW + GLES program (bench/bare), with and
#   without a screenshot, as medians of paired runs under one Xvfb;
# - the share of a screenshot run that writing the picture takes (the screenshot run less the
#   same run that only draws its first frame).
# Usage: bench/figures.d/30-render.sh [BUILD_DIR]. A missing tool prints "n/a" with the reason.
set -u
BUILD=${1:-build}
GAME=$BUILD/app/kindlewood
BARE=$BUILD/bench/bare/kw_bare
RUNS=${KW_STARTUP_RUNS:-15}
WINDOW=1280x720

na() {  # key unit label goal reason
  printf '%s\tn/a\t%s\t%s (%s)\t%s\n' "$1" "$2" "$3" "$5" "$4"
}

missing=""
[ -x "$GAME" ] || missing="no $GAME"
[ -z "$missing" ] && [ ! -x "$BARE" ] && missing="no $BARE"
command -v xvfb-run >/dev/null || missing=${missing:-"no xvfb-run"}
command -v python3 >/dev/null || missing=${missing:-"no python3"}
if [ -n "$missing" ]; then
  na draw_calls_per_frame calls "draw calls per game frame" "<= 20" "$missing"
  na gl_calls_per_frame calls "GL calls per game frame" "-" "$missing"
  na startup_screenshot_x_bare x "startup to a screenshot of the first frame, x the bare program" "<= 1.5" "$missing"
  na startup_first_frame_x_bare x "startup to the first frame (no screenshot), x the bare program" "<= 1.5" "$missing"
  na screenshot_write_share % "share of a screenshot run spent writing the PNG" "-" "$missing"
  exit 0
fi

GAME=$(realpath "$GAME")
BARE=$(realpath "$BARE")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME=$WORK/config
printf 'at 0 quit\n' >"$WORK/first-frame.txt"

# --- draw calls and GL calls per frame -----------------------------------------------------
if command -v apitrace >/dev/null; then
  (cd "$WORK" && xvfb-run -a -s "-screen 0 ${WINDOW}x24" \
    apitrace trace --api egl -o "$WORK/game.trace" "$GAME" --scene 1 --seed 0 --window $WINDOW \
    --seconds 1.5 >"$WORK/trace.log" 2>&1)
  apitrace dump --color=never "$WORK/game.trace" 2>/dev/null | python3 -c '
import re, sys, statistics
frames, calls, draws = [], 0, 0
for line in sys.stdin:
    m = re.match(r"\d+ (\w+)\(", line)
    if not m:
        continue
    name = m.group(1)
    if name == "eglSwapBuffers":
        frames.append((calls, draws)); calls = draws = 0
    elif name.startswith("gl"):
        calls += 1
        draws += name.startswith("glDraw")
steady = frames[5:] if len(frames) > 8 else frames
if not steady:
    print("draw_calls_per_frame\tn/a\tcalls\tdraw calls per game frame (no frame traced)\t<= 20")
    print("gl_calls_per_frame\tn/a\tcalls\tGL calls per game frame (no frame traced)\t-")
else:
    print("draw_calls_per_frame\t%d\tcalls\tdraw calls per game frame (median of %d frames, apitrace)\t<= 20"
          % (statistics.median_low([d for c, d in steady]), len(steady)))
    print("gl_calls_per_frame\t%d\tcalls\tGL calls per game frame (median, apitrace)\tprogram and uniforms once per change"
          % statistics.median_low([c for c, d in steady]))
'
else
  na draw_calls_per_frame calls "draw calls per game frame" "<= 20" "no apitrace: apt-get install apitrace"
  na gl_calls_per_frame calls "GL calls per game frame" "-" "no apitrace: apt-get install apitrace"
fi

# --- startup against the bare program ------------------------------------------------------
cat >"$WORK/pair.py" <<'EOF'
import os, statistics, subprocess, sys, time
game, bare, runs, window, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
commands = {
    "bare": [bare, "--window", window],
    "shot": [game, "--scene", "1", "--window", window, "--screenshot", os.path.join(work, "x.png"), "--at", "0"],
    "frame": [game, "--scene", "1", "--seed", "0", "--window", window, "--script", os.path.join(work, "first-frame.txt")],
}
times = {k: [] for k in commands}
for k, c in commands.items():  # warm the file cache
    subprocess.run(c, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
# A round in which one of the programs fails (on a loaded machine the X server now and then
# refuses a client) is run again; only whole rounds are kept.
rounds, failures = 0, []
while rounds < runs:
    took = {}
    for k, c in commands.items():
        start = time.perf_counter()
        r = subprocess.run(c, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
        took[k] = time.perf_counter() - start
        if r.returncode != 0:
            failures.append("%s exited %d" % (k, r.returncode))
            break
    else:
        for k, t in took.items():
            times[k].append(t)
        rounds += 1
    if len(failures) > runs:
        print("failed\t%s" % "; ".join(failures[:3])); sys.exit(0)
m = {k: statistics.median(v) * 1000 for k, v in times.items()}
again = ", %d rounds run again after a failed start" % len(failures) if failures else ""
print("bare_startup_ms\t%.1f\tms\tbare GLFW + GLES program: window, one frame, exit (median of %d%s)\t-" % (m["bare"], runs, again))
print("startup_screenshot_ms\t%.1f\tms\tgame scene to a screenshot of its first frame, %s (median)\t-" % (m["shot"], window))
print("startup_screenshot_x_bare\t%.2f\tx\tstartup to a screenshot of the first frame, x the bare program\t<= 1.5" % (m["shot"] / m["bare"]))
print("startup_first_frame_ms\t%.1f\tms\tgame scene to its first drawn frame, no screenshot (median)\t-" % m["frame"])
print("startup_first_frame_x_bare\t%.2f\tx\tstartup to the first frame (no screenshot), x the bare program\t<= 1.5" % (m["frame"] / m["bare"]))
share = max(m["shot"] - m["frame"], 0) / m["shot"] * 100
print("screenshot_write_share\t%.0f\t%%\tshare of a screenshot run spent reading back and writing the PNG\tsmaller" % share)
EOF
out=$(xvfb-run -a -s "-screen 0 ${WINDOW}x24" python3 "$WORK/pair.py" "$GAME" "$BARE" \
  "$RUNS" $WINDOW "$WORK" 2>&1)
if printf '%s\n' "$out" | grep -q '^startup_screenshot_x_bare'; then
  printf '%s\n' "$out" | grep -P '^\w+\t'
else
  reason=$(printf '%s' "$out" | tail -1 | tr '\t' ' ')
  na startup_screenshot_x_bare x "startup to a screenshot of the first frame, x the bare program" "<= 1.5" "${reason:-no run}"
  na startup_first_frame_x_bare x "startup to the first frame (no screenshot), x the bare program" "<= 1.5" "${reason:-no run}"
  na screenshot_write_share % "share of a screenshot run spent writing the PNG" "-" "${reason:-no run}"
fi
