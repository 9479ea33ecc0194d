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

runs = {r["name"].split("/")[0]: r for r in json.load(open(sys.argv[1]))["benchmarks"]}
with_files = runs["BM_start_with_a_session_of_20_files"]["real_time"]
without = runs["BM_start_with_no_session"]["real_time"]
print(f"start with a session of 20 files: {with_files:.0f} ms; with none: {without:.0f} ms "
      f"(the files add {with_files - without:.0f} ms)")
PY
