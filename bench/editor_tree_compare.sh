#!/usr/bin/env bash
# The project tree listing a folder of 20,000 entries and expanding a folder of 100,000 files,
# beside `ls -f | wc -l` on the same folders, and the time to scroll a page through the
# 20,000 rows (target for smooth scrolling: under 16 ms a page).
#
#   bench/editor_tree_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bin/editor_tree_bench"
[ -x "$bench" ] || { echo "no $bench: build the target editor_tree_bench first" >&2; exit 1; }

work=$(mktemp -d)
out="$work/out.json"
trap 'rm -rf "$work"' EXIT
PROJECT_TREE_BENCH_DIR="$work" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" \
    --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json > /dev/null

# The system's own listing of the same folders, best of five.
ls_ms() {
    python3 - "$1" <<'PY'
import subprocess, sys, time
best = None
for _ in range(5):
    start = time.perf_counter()
    subprocess.run(f"ls -f '{sys.argv[1]}' | wc -l", shell=True, check=True,
                   stdout=subprocess.DEVNULL)
    took = (time.perf_counter() - start) * 1000
    best = took if best is None else min(best, took)
print(f"{best:.1f}")
PY
}
wide_ls=$(ls_ms "$work/wide")
many_ls=$(ls_ms "$work/deep/many")

python3 - "$out" "$wide_ls" "$many_ls" <<'PY'
import json, sys

runs = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    runs.setdefault(r["run_name"].split("/")[0], {})[r.get("aggregate_name", "")] = r["real_time"]

def figures(name):
    return f"min {runs[name]['min']:.0f} ms, median {runs[name]['median']:.0f} ms"

print(f"20,000 entries, every row listed: {figures('BM_list_20000_entries')}; "
      f"ls -f | wc -l {sys.argv[2]} ms")
print(f"100,000 files, the folder expanded: {figures('BM_expand_100000_files')}; "
      f"ls -f | wc -l {sys.argv[3]} ms")
scroll = runs["BM_scroll_a_page_of_20000_rows"]
print(f"a page down through the 20,000 rows, painted: min {scroll['min']:.2f} ms, "
      f"median {scroll['median']:.2f} ms (target: under 16 ms)")
PY
