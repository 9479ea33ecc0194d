#!/usr/bin/env bash
# "Go to file" on 100,000 names: the time to filter them at each keystroke of a 12-letter
# path (goal: under 16 ms at the median of the keystrokes), and the background listing of a
# project of 100,000 files.
#
#   bench/editor_go_to_file_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bin/editor_go_to_file_bench"
[ -x "$bench" ] || { echo "no $bench: build the target editor_go_to_file_bench first" >&2; exit 1; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json > /dev/null

python3 - "$out" <<'PY'
import json, statistics, sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
def per_key(aggregate):
    return [r["real_time"] for r in runs
            if r["run_name"].startswith("BM_filter_per_keystroke/")
            and r.get("aggregate_name") == aggregate]
medians, minima = per_key("median"), per_key("min")
print("filtering 100,000 names, the median per keystroke of 'modpartwid42' (ms): "
      + ", ".join(f"{t:.2f}" for t in medians))
print(f"over the keystrokes: min {min(minima):.2f} ms, median {statistics.median(medians):.2f} ms, "
      f"slowest key's median {max(medians):.2f} ms (goal: under 16 ms at the median)")
listing = next(r["real_time"] for r in runs if r["run_name"].startswith("BM_list_project_files"))
print(f"listing a project of 100,000 files (in the background): {listing:.0f} ms")
PY
