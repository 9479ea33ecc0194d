#!/usr/bin/env bash
# The project scan beside `find DIR -maxdepth 5` on the same generated trees, in one run.
#
# The scan's depth limit is 4: it lists the folders down to depth 4 and records their files,
# which lie at depth 5 as find counts. So `find -maxdepth 5` walks exactly what the scan may
# see, and is the floor for reading those folders. The "deep" tree holds 200,000 files ten
# levels deep; "visible_only" holds the same folders and files down to the limit and nothing
# further. A bounded scan takes the same time on both.
#
# Usage: bench/project_scan_compare.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
bench="$build/bin/project_scan_bench"
if [[ ! -x $bench ]]; then
    echo "missing $bench: cmake --build $build --target project_scan_bench" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/project-scan-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
export PROJECT_SCAN_BENCH_DIR=$work

# Generates the trees on its first start, then measures.
csv=$("$bench" --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null)

scan_ms() {  # the median real time of one benchmark, in ms
    awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.2f", $3 }' <<<"$csv"
}

find_ms() {  # the median of five timed runs of find -maxdepth 5
    local runs=()
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s%N)
        find "$1" -maxdepth 5 >/dev/null
        end=$(date +%s%N)
        runs+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p | awk '{ printf "%.2f", $1 / 1000 }'
}

count() { find "$1" "${@:2}" -type f | wc -l; }

printf '%-14s %12s %14s %20s %22s\n' tree "files" "files <= 5" "scan, depth 4 (ms)" \
    "find -maxdepth 5 (ms)"
for tree in deep visible_only; do
    dir=$work/$tree
    printf '%-14s %12d %14d %20s %22s\n' "$tree" "$(count "$dir")" \
        "$(count "$dir" -maxdepth 5)" "$(scan_ms "scan/${tree}_tree")" "$(find_ms "$dir")"
done
printf '\nscan with the default limit of 80 files on the deep tree: %s ms\n' \
    "$(scan_ms scan/deep_tree_default_80_files)"
