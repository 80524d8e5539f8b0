#!/usr/bin/env bash
# Drawn frames of the game scene under Mesa's llvmpipe (Xvfb), from the frame probe
# (bench/frame): the short programs of plain sprites and text against the one program that does
# every material's work, side by side in the same run. At each size the two are run in pairs,
# their order alternating from pair to pair; a figure is the median of the pairs with its range
# (lowest..highest) in the label. CPU is the whole process's (every thread: the rasteriser's
# too) per frame, and the main thread's; allocations are counted at malloc level on the main
# thread in steady state: our code's, and apart the libraries' it called, named.
# Prints key<TAB>value<TAB>unit<TAB>label<TAB>goal lines (see bench/figures.sh).
#   bench/figures.d/15-drawn.sh [BUILD_DIR]     KW_DRAWN_PAIRS (default 5) pairs per size
set -u
build="${1:-build}"
probe="$build/bench/frame/kw_frame_probe"
pairs=${KW_DRAWN_PAIRS:-5}
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME="$config"

sizes=("2400x1080:big" "640x288:small")
na() {  # reason
  for s in "${sizes[@]}"; do
    IFS=: read -r size key <<<"$s"
    printf 'drawn_%s_ratio\tn/a\tx\tprocess CPU per drawn frame at %s, short programs / the one program (%s)\t<= 0.5\n' \
      "$key" "$size" "$1"
  done
  exit 0
}
[ -x "$probe" ] || na "no $probe"
command -v xvfb-run >/dev/null 2>&1 || na "no xvfb-run"

cat >"$config/pairs.py" <<'EOF'
import statistics, subprocess, sys
probe, size, key, pairs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def run(program):
    out = subprocess.run([probe, "--window", size, "--warmup", "300", "--frames", "300", "--program", program],
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit("probe failed: " + out.stderr.strip().splitlines()[-1:][0] if out.stderr.strip() else "probe failed")
    values, owners = {}, {}
    for line in out.stdout.splitlines():
        parts = line.split(" ", 2)
        if parts[0] == "allocations_by":
            owners[parts[2]] = float(parts[1])
        elif len(parts) == 2:
            values[parts[0]] = float(parts[1])
    return values, owners

one, short, ratios, owners = [], [], [], {}
for i in range(pairs):
    order = ["one", "short"] if i % 2 == 0 else ["short", "one"]
    got = {p: run(p) for p in order}
    one.append(got["one"][0]); short.append(got["short"][0])
    ratios.append(got["short"][0]["process_us_per_frame"] / got["one"][0]["process_us_per_frame"])
    owners = got["short"][1]

def med(runs, k, scale=1.0):
    v = [r[k] * scale for r in runs]
    return statistics.median(v), min(v), max(v)

def row(k, value, unit, label, goal):
    print("%s\t%s\t%s\t%s\t%s" % (k, value, unit, label, goal))

m, lo, hi = med(one, "process_us_per_frame", 1e-3)
row("drawn_%s_process_one_ms" % key, "%.1f" % m, "ms", "process CPU per drawn frame at %s, the one program (median of %d, %.1f..%.1f)" % (size, pairs, lo, hi), "-")
m, lo, hi = med(short, "process_us_per_frame", 1e-3)
row("drawn_%s_process_ms" % key, "%.1f" % m, "ms", "process CPU per drawn frame at %s, short programs (median of %d, %.1f..%.1f)" % (size, pairs, lo, hi), "-")
r = sorted(ratios)
row("drawn_%s_ratio" % key, "%.2f" % statistics.median(r), "x", "process CPU per drawn frame at %s, short programs / the one program (median of %d pairs, %.2f..%.2f)" % (size, pairs, r[0], r[-1]), "<= 0.5")
m, lo, hi = med(short, "us_per_frame", 1e-3)
row("drawn_%s_main_ms" % key, "%.2f" % m, "ms", "main thread CPU per drawn frame at %s, short programs (median, %.2f..%.2f; Mesa's vertex work and waking its threads included)" % (size, lo, hi), "-")
m, lo, hi = med(short, "allocations_per_frame")
row("drawn_%s_allocations" % key, "%.2f" % m, "allocations", "our allocations per drawn frame at %s, malloc level, main thread (median, %.2f..%.2f)" % (size, lo, hi), "0")
others = ", ".join("%s %.1f" % (who.split(": ", 1)[1], n) for who, n in sorted(owners.items()) if not who.endswith(": ours"))
row("drawn_%s_library_allocations" % key, "%.1f" % sum(n for who, n in owners.items() if not who.endswith(": ours")), "allocations",
    "library allocations per drawn frame at %s, malloc level (%s)" % (size, others or "none"), "-")
EOF

for s in "${sizes[@]}"; do
  IFS=: read -r size key <<<"$s"
  w=${size%x*} h=${size#*x}
  if ! out=$(xvfb-run -a -s "-screen 0 $((w + 64))x$((h + 64))x24" python3 "$config/pairs.py" "$probe" "$size" "$key" "$pairs" 2>&1); then
    printf 'drawn_%s_ratio\tn/a\tx\tprocess CPU per drawn frame at %s, short / one program (%s)\t<= 0.5\n' \
      "$key" "$size" "$(printf '%s' "$out" | tail -1 | tr '\t' ' ')"
    continue
  fi
  printf '%s\n' "$out" | grep -P '^\w+\t'
done
