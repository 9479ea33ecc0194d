#!/usr/bin/env bash
# 1,000 run_tool calls against a loopback Local Bridge beside a plain libcurl loop posting the
# same bodies to the same server, in one run, and the ratio of the two. The runner's own parts
# (policy reload and judgement, the tool_results insert, the audit row, a fresh connection's
# schema read) are printed beside them, to show where the difference goes.
#
# Usage: bench/tool_run_compare.sh [build-dir] [runs]   (default: build, 5)
# Each figure is "min / median" of the runs (each run 1,000 calls); the ratio is of the medians.
# TOOL_RUN_BENCH_DIR picks the folder for the database (default: the temporary folder); a
# memory file system such as /dev/shm shows the cost without the disk's flushes.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-5}
bench="$build/bin/tool_run_bench"
if [[ ! -x $bench ]]; then
    echo "missing $bench: cmake --build $build --target tool_run_bench" >&2
    exit 1
fi

csv=$("$bench" --benchmark_format=csv --benchmark_repetitions="$runs" 2>/dev/null)

median_of() {  # the median real time of one benchmark's call over the runs, in microseconds
    awk -F, -v name="\"BM_$1/iterations:1000\"" '$1 == name { print $3 }' <<<"$csv" | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] }'
}
per_call() {  # "min / median" of one benchmark's call, in microseconds
    local low
    low=$(awk -F, -v name="\"BM_$1/iterations:1000\"" '$1 == name { print $3 }' <<<"$csv" |
        sort -g | head -1)
    printf '%.1f / %s' "$low" "$(median_of "$1")"
}

run_tool=$(median_of RunTool)
curl=$(median_of PlainCurlPost)
printf '%-44s %16s\n' "per call (microseconds, real time, $runs runs)" "min / median"
printf '%-44s %16s\n' "run_tool (policy, request, two rows)" "$(per_call RunTool)"
printf '%-44s %16s\n' "plain libcurl POST, same body and server" "$(per_call PlainCurlPost)"
printf '%-44s %16s\n' "  the runner's request alone (BridgeClient)" "$(per_call BridgeClientPost)"
printf '%-44s %16s\n' "  policy reload and judgement" "$(per_call PolicyReloadAndJudge)"
printf '%-44s %16s\n' "  tool_results insert" "$(per_call ToolResultsInsert)"
printf '%-44s %16s\n' "    of it: open and read the schema" "$(per_call OpenAndPrepare)"
printf '%-44s %16s\n' "  audit row" "$(per_call AuditRow)"
awk -v a="$run_tool" -v b="$curl" 'BEGIN { printf "ratio of the medians, run_tool / plain libcurl: %.1fx (goal: at most 3x)\n", a / b }'
