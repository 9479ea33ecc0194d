#!/usr/bin/env bash
# The window's start with a restored session of 20 files beside a start with no session.
#
#   bench/editor_start_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bin/editor_start_bench"
[ -x "$bench" ] || { echo "no $bench: build the target editor_start_bench first" >&2; exit 1; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --benchmark_format=json \
    --benchmark_out="$out" --benchmark_out_format=json > /dev/null

python3 - "$out" <<'PY'
import json, sys

runs = {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    runs.setdefault(r["run_name"].split("/")[0], {})[r.get("aggregate_name", "")] = r["real_time"]
for name, what in (("BM_start_with_a_session_of_20_files", "a session of 20 files"),
                   ("BM_start_with_no_session", "no session")):
    print(f"start with {what}: min {runs[name]['min']:.0f} ms, "
          f"median {runs[name]['median']:.0f} ms")
PY
