#!/usr/bin/env bash
# The editor's diff preview against GNU diff -u on the same two 100,000-line files (1,000
# scattered lines changed), in the same run: both times, both peak memories, and their ratio
# (the preview's target: within 2x of diff -u).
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

python3 - "$work" <<'PY'
import json, resource, statistics, subprocess, sys, time

work = sys.argv[1]
times = []
for _ in range(15):
    start = time.perf_counter()
    done = subprocess.run(["diff", "-u", f"{work}/old.txt", f"{work}/new.txt"],
                          stdout=subprocess.DEVNULL)
    times.append((time.perf_counter() - start) * 1000)
    if done.returncode not in (0, 1):
        sys.exit("diff -u failed")
diff_ms = statistics.median(times)
diff_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1000

runs = json.load(open(f"{work}/preview.json"))["benchmarks"]
medians = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
print("editor preview, 1,000 changed lines (median of 3):")
print(f"  {'lines':>8} {'time ms':>9} {'peak MB':>9} {'ms per 100k lines':>18}")
for name, r in sorted(medians.items(), key=lambda kv: kv[1]["lines"]):
    lines = r["lines"]
    print(f"  {lines:>8.0f} {r['real_time']:>9.1f} {r['peak_MB']:>9.1f} "
          f"{r['real_time'] * 100000 / lines:>18.1f}")
main = medians["BM_preview_diff/100000"]
print()
print(f"100,000 lines: editor preview {main['real_time']:.1f} ms "
      f"(heap peak {main['peak_MB']:.1f} MB), GNU diff -u {diff_ms:.1f} ms "
      f"(max RSS {diff_mb:.1f} MB, median of 15, process start included)")
print(f"ratio editor / diff -u: {main['real_time'] / diff_ms:.2f} (target: at most 2)")
PY
