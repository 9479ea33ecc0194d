#!/usr/bin/env bash
# The wiki graph and the timeline beside `grep -o '\[\[[^]]*\]\]' -r` over the same generated
# vaults (1,000 and 10,000 pages of about 10 KB), in one run. grep reads every byte and prints
# every link, which is the floor for what the graph does: read each page, find its links.
# The timeline only examines each file's time, so it should come in well below grep.
#
# Usage: bench/vault_graph_compare.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
bench="$build/bin/vault_graph_bench"
if [[ ! -x $bench ]]; then
    echo "missing $bench: cmake --build $build --target vault_graph_bench" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vault-graph-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
export VAULT_BENCH_DIR=$work

# Generates the vaults on its first start, then measures.
csv=$("$bench" --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null)

bench_ms() {  # the median real time of one benchmark, in ms
    awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.1f", $3 }' <<<"$csv"
}

grep_ms() {  # the median of five timed runs of grep over the vault
    local runs=()
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s%N)
        grep -o '\[\[[^]]*\]\]' -r "$1" >/dev/null
        end=$(date +%s%N)
        runs+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p | awk '{ printf "%.1f", $1 / 1000 }'
}

printf '%-8s %8s %14s %16s %14s %8s\n' pages MB "wiki_graph ms" "timeline ms" "grep -o ms" ratio
for pages in 1000 10000; do
    dir=$work/pages_$pages
    mb=$(du -sm "$dir" | cut -f1)
    g=$(bench_ms "vault/wiki_graph/${pages}_pages")
    t=$(bench_ms "vault/timeline_events/${pages}_pages")
    r=$(grep_ms "$dir")
    printf '%-8s %8s %14s %16s %14s %8s\n' "$pages" "$mb" "$g" "$t" "$r" \
        "$(awk -v a="$g" -v b="$r" 'BEGIN { printf "%.2fx", a / b }')"
done
