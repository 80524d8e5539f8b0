#!/usr/bin/env bash
# Runs every fuzz harness of a KW_FUZZ build for SECONDS each, at most JOBS at once, then
# kills the store KILLS times during its saves. Prints the executions of every harness;
# exits non-zero on any finding (kept in BUILD/fuzz/findings/<harness>/).
#   scripts/fuzz.sh BUILD SECONDS JOBS KILLS
set -euo pipefail
build=$1 seconds=$2 jobs=$3 kills=$4
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
logs="$build/fuzz/logs"
mkdir -p "$logs"

harnesses=()
for exe in "$build"/tests/fuzz/kw_fuzz_*; do harnesses+=("$(basename "$exe")"); done
((${#harnesses[@]} > 0)) || { echo "fuzz: no harnesses in $build/tests/fuzz (configure with -DKW_FUZZ=ON)" >&2; exit 1; }

run() {
  local exe=$1 name=${1#kw_fuzz_}
  ctest --test-dir "$build" -R "^fuzz\.${name}\$" -V >"$logs/$name.log" 2>&1 \
    && echo "ok" >"$logs/$name.status" || echo "FOUND" >"$logs/$name.status"
}
export -f run
export build logs

echo "fuzz: ${#harnesses[@]} harnesses, ${seconds} s each, ${jobs} at a time"
# The ctest property carries the seconds; reconfigure them for this run.
cmake -S "$root" -B "$build" -DKW_FUZZ_TEST_SECONDS="$seconds" >/dev/null
printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}'
cmake -S "$root" -B "$build" -DKW_FUZZ_TEST_SECONDS=5 >/dev/null

failed=0
for exe in "${harnesses[@]}"; do
  name=${exe#kw_fuzz_}
  runs=$(grep -o 'number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  status=$(cat "$logs/$name.status")
  printf 'fuzz: %-14s %-6s %12s executions\n' "$name" "$status" "$runs"
  [[ $status == ok ]] || { failed=1; tail -40 "$logs/$name.log"; }
done

echo "fuzz: killing the store $kills times during its saves"
"$build/tests/kill/kw_kill_during_save" "$build/fuzz/kill-store" "$kills" "$RANDOM" || failed=1
exit $failed
