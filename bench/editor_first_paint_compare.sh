#!/usr/bin/env bash
# The editor's start until its window is first on screen, beside a Qt hello world (one label
# in a window of the same size), in the same run: min and median of RUNS starts each (default
# 15) and the ratio of the medians (target: at most 1.3). The starts share one scratch
# configuration directory, laid out by a first start that is not counted, as a user's later
# starts find theirs. On the offscreen platform unless QT_QPA_PLATFORM names another; run
# it under xvfb-run with QT_QPA_PLATFORM=xcb for an X server.
#
#   bench/editor_first_paint_compare.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for program in editor_first_paint qt_hello_world; do
    [ -x "$build/bin/$program" ] || {
        echo "no $build/bin/$program: build the target $program first" >&2
        exit 1
    }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} APPDATA="$work/appdata"

python3 - "$build/bin" "${RUNS:-15}" <<'PY'
import os, statistics, subprocess, sys, time

bin_dir, runs = sys.argv[1], int(sys.argv[2])

def first_paint_ms(program):
    env = dict(os.environ, FIRST_PAINT_T0=str(time.time_ns()))
    out = subprocess.run([f"{bin_dir}/{program}"], env=env, check=True,
                         capture_output=True, text=True).stdout
    return float(out.strip().splitlines()[-1])

first_paint_ms("editor_first_paint")  # lays out the configuration directory and database
figures = {}
for program in ("qt_hello_world", "editor_first_paint"):
    first_paint_ms(program)  # warms the page cache
    times = [first_paint_ms(program) for _ in range(runs)]
    figures[program] = (min(times), statistics.median(times))
hello, editor = figures["qt_hello_world"], figures["editor_first_paint"]
print(f"first paint (min / median ms of {runs}): Qt hello world {hello[0]:.1f} / {hello[1]:.1f}, "
      f"editor {editor[0]:.1f} / {editor[1]:.1f}")
print(f"ratio editor / hello world (medians): {editor[1] / hello[1]:.2f} (target: at most 1.3)")
PY
