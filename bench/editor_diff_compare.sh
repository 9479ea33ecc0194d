#!/usr/bin/env bash
# The editor's diff preview against GNU diff -u on the same files of 100,000 and 1,000,000
# lines, one line in a hundred changed, in the same run and in two forms:
# - whole processes: the preview as a program of its own (`editor_diff_bench --preview`,
#   which reads the editor's text, compares and writes the diff) beside `diff -u`, start-up and
#   output included: the fair ratio (target: at most 1.0);
# - in-process: the preview alone inside the running editor, beside the same whole `diff -u`,
#   which also pays its start-up and reads both files.
# Min and median of RUNS runs each (default 9), peak memory of each process.
#
#   bench/editor_diff_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bin/editor_diff_bench"
[ -x "$bench" ] || { echo "no $bench: build the target editor_diff_bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-inputs="$work"
"$bench" --benchmark_filter='BM_preview_diff/' --benchmark_repetitions=3 \
    --benchmark_format=json --benchmark_out="$work/preview.json" \
    --benchmark_out_format=json > /dev/null

python3 - "$work" "$bench" "${RUNS:-9}" <<'PY'
import json, os, statistics, subprocess, sys, time

work, bench, repeat = sys.argv[1], sys.argv[2], int(sys.argv[3])

def whole(command, ok_codes):
    """Min and median wall ms of `command` run `repeat` times, and its peak RSS in MB."""
    times, peak = [], 0
    for _ in range(repeat):
        start = time.perf_counter()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        times.append((time.perf_counter() - start) * 1000)
        if os.waitstatus_to_exitcode(status) not in ok_codes:
            sys.exit(f"{command[0]} failed")
        peak = max(peak, usage.ru_maxrss / 1000)
    return min(times), statistics.median(times), peak

runs = json.load(open(f"{work}/preview.json"))["benchmarks"]
medians = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
print("in-process preview, one line in a hundred changed (median of 3):")
print(f"  {'lines':>8} {'time ms':>9} {'peak MB':>9} {'ms per 100k lines':>18}")
for name, r in sorted(medians.items(), key=lambda kv: kv[1]["lines"]):
    lines = r["lines"]
    print(f"  {lines:>8.0f} {r['real_time']:>9.1f} {r['peak_MB']:>9.1f} "
          f"{r['real_time'] * 100000 / lines:>18.1f}")

for lines in (100000, 1000000):
    old, new = f"{work}/old_{lines}.txt", f"{work}/new_{lines}.txt"
    diff = whole(["diff", "-u", old, new], (1,))
    ours = whole([bench, "--preview", old, new], (0,))
    inside = medians[f"BM_preview_diff/{lines}"]["real_time"]
    print()
    print(f"{lines:,} lines (min / median ms of {repeat}, peak RSS):")
    print(f"  diff -u, whole process:         {diff[0]:8.1f} / {diff[1]:8.1f}  {diff[2]:6.1f} MB")
    print(f"  preview, whole process:         {ours[0]:8.1f} / {ours[1]:8.1f}  {ours[2]:6.1f} MB")
    print(f"  preview in-process (median):               {inside:8.1f}")
    print(f"  ratio whole preview / diff -u (medians): {ours[1] / diff[1]:.2f} (target: at most 1.0)")
    print(f"  ratio in-process preview / whole diff -u: {inside / diff[1]:.2f}")
PY
