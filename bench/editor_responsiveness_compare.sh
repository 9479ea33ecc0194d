#!/usr/bin/env bash
# The window while it waits, and the cost of keeping unsaved text, in the same run: the worst
# frame of the event loop while a tool request and an AI question are in flight (target: under
# 50 ms), and a recovery write of a 20 MB text beside a plain write of the same bytes that
# flushes them to the disk as well (target: within 1.5x). Each figure is the median of five
# repetitions; the worst frame is the worst of all of them.
#
#   bench/editor_responsiveness_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bin/editor_responsiveness_bench"
[ -x "$bench" ] || { echo "no $bench: build the target editor_responsiveness_bench first" >&2; exit 1; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --benchmark_repetitions=5 \
    --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json > /dev/null

python3 - "$out" <<'PY'
import json, statistics, sys

runs = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("run_type") == "iteration":
        runs.setdefault(r["name"].split("/")[0], []).append(r)

def median(name):
    return statistics.median(r["real_time"] for r in runs[name])

worst = max(r["worst_frame_ms"] for r in runs["BM_worst_frame_with_requests_in_flight"])
print(f"worst frame while a tool request and an AI question are in flight: {worst:.1f} ms "
      f"(target: under 50 ms)")
recovery = median("BM_recovery_write")
flushed = median("BM_plain_write<true>")
unflushed = median("BM_plain_write<false>")
print(f"20 MB text: recovery write {recovery:.1f} ms, plain write with flush {flushed:.1f} ms, "
      f"without flush {unflushed:.1f} ms")
print(f"ratio recovery / plain write with flush: {recovery / flushed:.2f} (target: at most 1.5)")
PY
