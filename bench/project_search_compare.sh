#!/usr/bin/env bash
# The editor's project search beside `grep -rn` and `git grep -n` for the same word on the
# same trees, in one run: this repository's own tree, then a generated tree of 200,000 files
# (a git repository, so that all three see the same files). Median of five runs each. The
# editor's listing of the files (`git ls-files`) is also timed alone: it comes before any file
# is read.
# Goal: no slower than `grep -rn`.
#
#   bench/project_search_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=${1:-build}
bench="$build/bin/project_search_bench"
[ -x "$bench" ] || { echo "no $bench: build the target project_search_bench first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/project-search-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

median_ms() {  # the median of five timed runs of a command, in ms
    local runs=()
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null || true
        end=$(date +%s%N)
        runs+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p | awk '{ printf "%.1f", $1 / 1000 }'
}

compare() {  # tree word
    local tree=$1 word=$2
    local csv ours listing
    csv=$(PROJECT_SEARCH_ROOT=$tree PROJECT_SEARCH_QUERY=$word "$bench" \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null)
    ours=$(awk -F, '$1 ~ /^"BM_search_project.*_median"$/ { printf "%.1f", $3 }' <<<"$csv")
    listing=$(awk -F, '$1 ~ /^"BM_list_project_files.*_median"$/ { printf "%.1f", $3 }' <<<"$csv")
    # grep -rn sees the build folders too; --exclude-dir keeps it to what git lists.
    local grep_ms git_ms
    grep_ms=$(median_ms grep -rn --exclude-dir=.git --exclude-dir=build -I "$word" "$tree")
    git_ms=$(median_ms git -C "$tree" grep -n -I "$word")
    printf '%-28s %10s ms %12s ms %12s ms %12s ms\n' "$3" "$ours" "$listing" "$grep_ms" "$git_ms"
}

printf '%-28s %13s %15s %15s %15s\n' tree "editor" "its listing" "grep -rn" "git grep -n"
compare "$repo" "readable_size" "this repository"
"$bench" --make-tree="$work/tree"
git -C "$work/tree" init -q
git -C "$work/tree" add -A
compare "$work/tree" "needle" "200,000 files"
