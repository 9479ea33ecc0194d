#!/usr/bin/env bash
# The project scan as a whole command beside project_scan_floor, which makes the same system
# calls and nothing else (each folder listed, each file examined with one fstatat through its
# open folder, the text files opened the same way and read), on the same generated tree in the
# same run, the two taking turns: once within the scan's default depth limit of 4 and once
# with every limit raised past the whole tree (all 200,000 files recorded, the 100,000 text
# files read). For each: min and median wall time of the runs, the median CPU time (user plus
# system) and peak memory, and the ratio of the medians. `find -printf` (the examinations
# alone) is shown beside the whole tree for reference.
#
# Then the scan in-process (project_scan_bench) on the deep tree of 200,000 files nested ten
# levels deep and on a tree that holds the same folders and files down to the depth limit and
# nothing further: equal times show that the scan does not grow with what lies below it.
#
# Usage: bench/project_scan_compare.sh [build-dir] [runs]   (default: build, 7)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-7}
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
deep=$work/deep

# One run of a command, its output discarded: "wall-ms cpu-ms peak-KiB".
run_once() {
    # bash's own clock, read without starting a process or a subshell
    local start=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null
    local end=$EPOCHREALTIME
    read -r user system kib <"$work/time"
    awk -v w=$((${end/./} - ${start/./})) -v u="$user" -v s="$system" -v k="$kib" \
        'BEGIN { printf "%.3f %.0f %d\n", w / 1000, (u + s) * 1000, k }'
}

# min and median of a column of numbers
min_of() { sort -n | head -1; }
median_of() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs the scan and the floor in turns, `runs` times each, and prints a row for each.
compare() {  # title, scan arguments..., --, floor arguments...
    local title=$1 scan=() floor=()
    shift
    while [[ $1 != -- ]]; do scan+=("$1"); shift; done
    shift
    floor=("$@")
    : >"$work/scan.runs"
    : >"$work/floor.runs"
    for _ in $(seq "$runs"); do
        run_once "${scan[@]}" >>"$work/scan.runs"
        run_once "${floor[@]}" >>"$work/floor.runs"
    done
    printf '\n%s (%d runs each, in turns):\n' "$title" "$runs"
    printf '%-40s %18s %14s %12s\n' program "wall min/median ms" "CPU median ms" "peak MiB"
    for side in scan floor; do
        local name=$([[ $side == scan ]] && echo "orva context project" || echo "project_scan_floor")
        printf '%-40s %8s / %-8s %14s %12s\n' "$name" \
            "$(cut -d' ' -f1 "$work/$side.runs" | min_of)" \
            "$(cut -d' ' -f1 "$work/$side.runs" | median_of)" \
            "$(cut -d' ' -f2 "$work/$side.runs" | median_of)" \
            "$(cut -d' ' -f3 "$work/$side.runs" | median_of | awk '{ printf "%.1f", $1 / 1024 }')"
    done
    awk -v a="$(cut -d' ' -f1 "$work/scan.runs" | median_of)" \
        -v b="$(cut -d' ' -f1 "$work/floor.runs" | median_of)" \
        'BEGIN { printf "ratio of the medians: %.2f\n", a / b }'
}

compare "within the default depth limit of 4" \
    "$orva" context project "$deep" --max-files 10000000 -- "$floor" "$deep" 4
compare "all $(find "$deep" -type f | wc -l) files, every folder level" \
    "$orva" context project "$deep" --max-files 10000000 --max-depth 100 -- "$floor" "$deep" 100
: >"$work/find.runs"
for _ in $(seq "$runs"); do
    run_once find "$deep" -printf '%p %s %T@\n' >>"$work/find.runs"
done
printf '%-40s %8s / %-8s %14s %12s\n' "find -printf (the examinations alone)" \
    "$(cut -d' ' -f1 "$work/find.runs" | min_of)" "$(cut -d' ' -f1 "$work/find.runs" | median_of)" \
    "$(cut -d' ' -f2 "$work/find.runs" | median_of)" \
    "$(cut -d' ' -f3 "$work/find.runs" | median_of | awk '{ printf "%.1f", $1 / 1024 }')"

scan_ms() {  # the median real time of one in-process benchmark, in ms
    awk -F, -v name="\"$1_median\"" '$1 == name { printf "%.2f", $3 }' <<<"$csv"
}
count() { find "$1" "${@:2}" -type f | wc -l; }
printf '\nin-process, depth limit 4 (median of five):\n'
printf '%-14s %12s %14s %12s\n' tree "files" "files <= 5" "scan (ms)"
for tree in deep visible_only; do
    dir=$work/$tree
    printf '%-14s %12d %14d %12s\n' "$tree" "$(count "$dir")" "$(count "$dir" -maxdepth 5)" \
        "$(scan_ms "scan/${tree}_tree")"
done
printf 'the default limit of 80 files on the deep tree: %s ms\n' \
    "$(scan_ms scan/deep_tree_default_80_files)"
