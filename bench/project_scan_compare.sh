#!/usr/bin/env bash
# The project scan beside `find DIR -maxdepth 5` on the same generated trees, in one run.
#
# The scan's depth limit is 4: it lists the folders down to depth 4 and records their files,
# which lie at depth 5 as find counts. So `find -maxdepth 5` walks exactly what the scan may
# see, and is the floor for reading those folders. The "deep" tree holds 200,000 files ten
# levels deep; "visible_only" holds the same folders and files down to the limit and nothing
# further. A bounded scan takes the same time on both.
#
# Then the scan at scale: `orva context project` with its limits raised past the whole deep
# tree (every one of the 200,000 files recorded, half of them read), its time and peak memory
# beside project_scan_floor, which makes the same stat, open and read calls and nothing else,
# and beside `find -printf` (the stat calls alone).
#
# Usage: bench/project_scan_compare.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
bench="$build/bin/project_scan_bench"
orva="$build/bin/orva"
floor="$build/bin/project_scan_floor"
for program in "$bench" "$orva" "$floor"; do
    if [[ ! -x $program ]]; then
        echo "missing $program: cmake --build $build --target project_scan_bench orva" \
            "project_scan_floor" >&2
        exit 1
    fi
done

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

# The median of five runs of a command, its output discarded: "seconds peak-KiB".
time_and_memory() {
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1
    done | sort -n | sed -n 3p
}

deep=$work/deep
printf '\nall %d files of the deep tree, every folder level:\n' "$(count "$deep")"
printf '%-40s %10s %12s\n' program "time (s)" "peak (MiB)"
report() {
    read -r seconds kib <<<"$(time_and_memory "${@:2}")"
    printf '%-40s %10s %12s\n' "$1" "$seconds" "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')"
}
report "orva context project" "$orva" context project "$deep" --max-files 10000000 \
    --max-depth 100
report "project_scan_floor (stat, open, read)" "$floor" "$deep" 100
report "find -printf (stat)" find "$deep" -printf '%p %s %T@\n'
