#!/usr/bin/env bash
# `orva vault graph` beside `grep -o '\[\[[^]]*\]\]' -r` over the same generated vaults (1,000
# and 10,000 pages of about 10 KB), as whole commands that each write their output to a file:
# grep reads every byte and prints every link, which is the floor for what the graph does
# (read each page, find its links, print them). Wall time and CPU time (user and system, every
# thread), min and median of five runs each. Then the timeline in-process, which only
# examines each file's time, so it should come in well below grep.
#
# Usage: bench/vault_graph_compare.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
bench="$build/bin/vault_graph_bench"
orva="$build/bin/orva"
for program in "$bench" "$orva"; do
    [[ -x $program ]] || { echo "vault_graph_compare: build $program first" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "vault_graph_compare: GNU time (/usr/bin/time) not found" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vault-graph-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
export VAULT_BENCH_DIR=$work/vaults

# Generates the vaults on its first start, then measures the timeline.
csv=$("$bench" --benchmark_filter=timeline --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null)
timeline_ms() {
    awk -F, -v name="\"vault/timeline_events/$1_pages_median\"" '$1 == name { printf "%.1f", $3 }' \
        <<<"$csv"
}

# "wall_min wall_median cpu_min cpu_median" in ms over five runs of "$@", output to a file.
whole_command() {
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >"$work/output"
        awk '{ printf "%.0f %.0f\n", $1 * 1000, ($2 + $3) * 1000 }' "$work/time"
    done >"$work/runs"
    local wall cpu
    wall=$(cut -d' ' -f1 "$work/runs" | sort -n | awk '{ v[NR] = $1 } END { print v[1], v[3] }')
    cpu=$(cut -d' ' -f2 "$work/runs" | sort -n | awk '{ v[NR] = $1 } END { print v[1], v[3] }')
    echo "$wall $cpu"
}

printf '%-6s %5s | %-21s | %-21s | %6s %6s | %8s\n' pages MB "orva vault graph" "grep -o -r" \
    "wall" "cpu" "timeline"
printf '%-6s %5s | %-21s | %-21s | %6s %6s | %8s\n' "" "" "wall ms / cpu ms" \
    "wall ms / cpu ms" ratio ratio "ms"
for pages in 1000 10000; do
    dir=$VAULT_BENCH_DIR/pages_$pages
    mb=$(du -sm "$dir" | cut -f1)
    read -r ow_min ow ocpu_min ocpu <<<"$(whole_command "$orva" --quiet --config-dir \
        "$work/config" vault graph "$dir")"
    read -r gw_min gw gcpu_min gcpu <<<"$(whole_command grep -o '\[\[[^]]*\]\]' -r "$dir")"
    printf '%-6s %5s | %4s-%4s / %4s-%4s | %4s-%4s / %4s-%4s | %5.2fx %5.2fx | %8s\n' \
        "$pages" "$mb" "$ow_min" "$ow" "$ocpu_min" "$ocpu" "$gw_min" "$gw" "$gcpu_min" "$gcpu" \
        "$(awk -v a="$ow" -v b="$gw" 'BEGIN { print a / b }')" \
        "$(awk -v a="$ocpu" -v b="$gcpu" 'BEGIN { print a / (b > 0 ? b : 1) }')" \
        "$(timeline_ms "$pages")"
done
echo "(each cell: min-median of five runs; the ratios are of the medians)"
