#!/usr/bin/env bash
# Loading a 20 MB C++ source file into the editor (coloured as C++) against handing the same
# text straight to its text widget, and to a bare text widget without line numbers or colours
# that wraps as the editor does, in the same run, each until the text is in and painted: the
# times and the ratio to the bare widget (target: at most 1.5). Then a file of one 1 MB line
# and one of a 5 MB line of minified JavaScript: the time until the window has painted it, and
# whether the file was shown or refused (target: under 1000 ms). Min and median of REPEAT runs
# (default 3).
#
#   bench/editor_load_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bin/editor_load_bench"
[ -x "$bench" ] || { echo "no $bench: build the target editor_load_bench first" >&2; exit 1; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --benchmark_format=json \
    --benchmark_repetitions="${REPEAT:-3}" \
    --benchmark_out="$out" --benchmark_out_format=json > /dev/null

python3 - "$out" <<'PY'
import json, statistics, sys

runs, labels = {}, {}
for r in json.load(open(sys.argv[1]))["benchmarks"]:
    if r.get("run_type") == "iteration":
        name = r["name"].split("/")[0]
        runs.setdefault(name, []).append(r["real_time"])
        labels[name] = r.get("label", "")

def figures(name):
    return min(runs[name]), statistics.median(runs[name])

load, widget, bare = (figures(n) for n in
                      ("BM_load_into_editor", "BM_text_widget_alone", "BM_bare_widget"))
print(f"20 MB file (min / median ms): loading into the editor {load[0]:.0f} / {load[1]:.0f}, "
      f"the same text handed to the editor's text widget {widget[0]:.0f} / {widget[1]:.0f}, "
      f"to a bare text widget {bare[0]:.0f} / {bare[1]:.0f}")
print(f"ratio editor / bare widget (medians): {load[1] / bare[1]:.2f} (target: at most 1.5)")
for size in (1, 5):
    name = f"BM_load_long_line<{size}>"
    outcome = "shown" if labels[name] == "shown" else "refused"
    low, mid = figures(name)
    print(f"one {size} MB line of minified JavaScript: painted after {low:.0f} / {mid:.0f} ms, "
          f"{outcome} (target: under 1000 ms)")
PY
