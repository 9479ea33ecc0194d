#!/usr/bin/env bash
# The editor's start until its window is first on screen, beside a Qt hello world (one label
# in a window of the same size), in the same run: min and median of RUNS starts each (default
# 15) and the ratio of the medians (target: at most 1.3). Both are whole processes started
# the same way, on the same platform: `editor_first_paint` is the editor's program itself
# (its command line, its window and what it builds before and after showing it), which ends
# at its first paint. The starts share one scratch configuration directory, laid out by
# starts that are not counted, as a user's later starts find theirs.
#
# The platform is offscreen, and then X (xcb) under a private Xvfb server when xvfb-run is
# installed; QT_QPA_PLATFORM names one platform to run alone.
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
export APPDATA="$work/appdata" RUNS=${RUNS:-15} BIN_DIR="$build/bin"

cat >"$work/compare.py" <<'PY'
import os, statistics, subprocess, sys, time

bin_dir, runs = os.environ["BIN_DIR"], int(os.environ["RUNS"])
platform = os.environ["QT_QPA_PLATFORM"]

def first_paint_ms(program):
    env = dict(os.environ, FIRST_PAINT_T0=str(time.time_ns()))
    out = subprocess.run([f"{bin_dir}/{program}"], env=env, check=True,
                         capture_output=True, text=True).stdout
    return float(out.strip().splitlines()[-1])

# The first start lays out the configuration directory and the database, the second finds
# them new (the migration lock's table is made once); then each program warms the page cache.
first_paint_ms("editor_first_paint")
first_paint_ms("editor_first_paint")
figures = {}
for program in ("qt_hello_world", "editor_first_paint"):
    first_paint_ms(program)
    times = [first_paint_ms(program) for _ in range(runs)]
    figures[program] = (min(times), statistics.median(times))
hello, editor = figures["qt_hello_world"], figures["editor_first_paint"]
print(f"{platform}: first paint (min / median ms of {runs}): Qt hello world "
      f"{hello[0]:.1f} / {hello[1]:.1f}, editor {editor[0]:.1f} / {editor[1]:.1f}")
print(f"{platform}: ratio editor / hello world: min {editor[0] / hello[0]:.2f}, "
      f"median {editor[1] / hello[1]:.2f} (target: at most 1.3)")
PY

if [ -n "${QT_QPA_PLATFORM:-}" ]; then
    python3 "$work/compare.py"
    exit
fi
QT_QPA_PLATFORM=offscreen python3 "$work/compare.py"
if command -v xvfb-run >/dev/null; then
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
        python3 "$work/compare.py"
else
    echo "xcb: not measured (no xvfb-run)"
fi
