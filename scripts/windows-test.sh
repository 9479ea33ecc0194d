#!/usr/bin/env bash
# Cross-builds the SDK, summit_module, orva.exe and the SDK's tests for 64-bit Windows with
# MinGW-w64 and runs the tests under wine through ctest.
#
# usage: scripts/windows-test.sh [BUILD_DIR]      (default build/windows)
#
# The third-party libraries are built for Windows once, from Debian's source packages, into
# BUILD_DIR/third-party (sources, builds and the prefix the project links against); a second
# run finds them there and only rebuilds the project. The wine prefix lives in
# BUILD_DIR/wine. Exits 0 when every test passes or is skipped for a reason the README lists.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=${1:-build/windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/third-party
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${QUILLBOX_WINDOWS_JOBS:-8}

./scripts/install-deps.sh
# shellcheck source=scripts/windows-third-party.sh
source ./scripts/windows-third-party.sh
windows_third_party "$deps"

# One wine prefix inside the build folder, made once; wine's own messages off; no window.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver=/usr/lib/wine/wineserver
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "windows-test: making the wine prefix $WINEPREFIX"
    /usr/lib/wine/wine64 wineboot --init >"$build/wineboot.log" 2>&1
    "$wineserver" -w
fi

cmake -S . -B "$build/quillbox" -G Ninja --toolchain "$toolchain" \
    -DQUILLBOX_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_WERROR=ON \
    -DQUILLBOX_BUILD_APP=OFF -DQUILLBOX_BUILD_BENCH=OFF \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
nice -n 5 cmake --build "$build/quillbox" --parallel "$jobs"

# One wine server for the whole run, rather than one started and stopped again between the
# test programs; it ends with the script (or half a minute after its last program, should the
# script be killed). One that is already running serves as well.
"$wineserver" --persistent=30 2>/dev/null || true
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# A test that failed or ran into its time-out runs once more, and fails the run when it fails
# again: under wine on a busy machine the start of each program is slow, and now and then a
# test program ends at once without a word, never started (in 0.02 s, with no output). The
# failure of the first try stays in the log.
junit=$build/quillbox/windows-tests.xml
ctest --test-dir "$build/quillbox" --output-on-failure --parallel "$jobs" \
    --timeout 300 --repeat until-pass:2 --output-junit "$junit"
./scripts/check-skip-reasons.py "$junit" README.md
