#!/usr/bin/env bash
# 1,000 run_tool calls against a loopback Local Bridge beside a plain libcurl loop posting the
# same bodies to the same server, in one run, and the ratio of the two. The runner's own parts
# (policy reload and judgement, the tool_results insert, the audit row, a fresh connection's
# schema read) are printed beside them, to show where the difference goes.
#
# Usage: bench/tool_run_compare.sh [build-dir]   (default: build)
# TOOL_RUN_BENCH_DIR picks the folder for the database (default: the temporary folder); a
# memory file system such as /dev/shm shows the cost without the disk's flushes.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
bench="$build/bin/tool_run_bench"
if [[ ! -x $bench ]]; then
    echo "missing $bench: cmake --build $build --target tool_run_bench" >&2
    exit 1
fi

csv=$("$bench" --benchmark_format=csv 2>/dev/null)

per_call() {  # the real time of one benchmark's call, in microseconds
    awk -F, -v name="\"BM_$1/iterations:1000\"" '$1 == name { printf "%.1f", $3 }' <<<"$csv"
}

run_tool=$(per_call RunTool)
curl=$(per_call PlainCurlPost)
printf '%-44s %10s\n' "per call (microseconds, real time)" ""
printf '%-44s %10s\n' "run_tool (policy, request, two rows)" "$run_tool"
printf '%-44s %10s\n' "plain libcurl POST, same body and server" "$curl"
printf '%-44s %10s\n' "  the runner's request alone (BridgeClient)" "$(per_call BridgeClientPost)"
printf '%-44s %10s\n' "  policy reload and judgement" "$(per_call PolicyReloadAndJudge)"
printf '%-44s %10s\n' "  tool_results insert" "$(per_call ToolResultsInsert)"
printf '%-44s %10s\n' "    of it: open and read the schema" "$(per_call OpenAndPrepare)"
printf '%-44s %10s\n' "  audit row" "$(per_call AuditRow)"
awk -v a="$run_tool" -v b="$curl" 'BEGIN { printf "ratio run_tool / plain libcurl: %.1fx\n", a / b }'
