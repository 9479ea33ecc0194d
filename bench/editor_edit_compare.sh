#!/usr/bin/env bash
# Editing a 20 MB C++ source file in the editor, in one run with its anchors: 1,000 characters
# typed in the middle of the file, median and worst per character until painted (target: the
# worst under 16 ms), beside the editor with colours off and a bare text widget; then finding
# the last occurrence of a word with F3 from the start of the file, again and again and with a
# character typed before each search, beside `grep -n` for the word in the same file (median
# of ten runs; target: at most 2x).
#
#   bench/editor_edit_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bin/editor_edit_bench"
[ -x "$bench" ] || { echo "no $bench: build the target editor_edit_bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-input="$work/big_source.cpp"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --benchmark_format=json \
    --benchmark_out="$work/out.json" --benchmark_out_format=json > /dev/null

python3 - "$work/out.json" "$work/big_source.cpp" <<'PY'
import json, statistics, subprocess, sys, time

runs = {r["name"].split("/")[0]: r for r in json.load(open(sys.argv[1]))["benchmarks"]}
for name, what in (("BM_type_in_editor", "the editor"),
                   ("BM_type_in_plain_editor", "the editor with colours off"),
                   ("BM_type_in_bare_widget", "a bare widget")):
    r = runs[name]
    print(f"1,000 characters typed mid-file in {what}: median {r['median_ms']:.2f} ms, "
          f"99th percentile {r['p99_ms']:.2f} ms, worst {r['worst_ms']:.2f} ms")
print("target: the editor's worst under 16 ms")

times = []
for _ in range(10):
    start = time.perf_counter()
    subprocess.run(["grep", "-n", "zanzibar_quokka", sys.argv[2]], check=True,
                   stdout=subprocess.DEVNULL)
    times.append((time.perf_counter() - start) * 1000)
grep = statistics.median(times)
for name, what in (("BM_find_last_word", ""),
                   ("BM_find_last_word_after_typing", " after a character typed")):
    find = runs[name]["real_time"]
    print(f"last occurrence of a word: F3 in the editor{what} {find:.1f} ms, grep -n {grep:.1f} ms, "
          f"ratio {find / grep:.2f} (target: at most 2)")
PY
