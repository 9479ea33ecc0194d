#!/usr/bin/env bash
# Loading a 20 MB C++ source file into the editor (coloured as C++) against handing the same
# text straight to its text widget, and to a bare text widget without line numbers or colours,
# in the same run: the times and the ratio to the bare widget (target: at most 1.5). Then a file
# of one 1 MB line and one of a 5 MB line without break opportunities: the time until the
# window answers again, and whether the file was shown or refused (target: under 1000 ms).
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
    --benchmark_out="$out" --benchmark_out_format=json > /dev/null

python3 - "$out" <<'PY'
import json, sys

runs = {r["name"].split("/")[0]: r for r in json.load(open(sys.argv[1]))["benchmarks"]}
load = runs["BM_load_into_editor"]["real_time"]
widget = runs["BM_text_widget_alone"]["real_time"]
bare = runs["BM_bare_widget"]["real_time"]
print(f"20 MB file: loading into the editor {load:.0f} ms, the same text handed to the "
      f"editor's text widget {widget:.0f} ms, to a bare text widget {bare:.0f} ms")
print(f"ratio editor / bare widget: {load / bare:.2f} (target: at most 1.5)")
for size in (1, 5):
    run = runs[f"BM_load_long_line<{size}>"]
    outcome = "shown" if run.get("label", "") == "shown" else "refused"
    print(f"one {size} MB line: the window answers after {run['real_time']:.0f} ms, "
          f"{outcome} (target: under 1000 ms)")
PY
