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

export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "windows-test: making the wine prefix $WINEPREFIX"
    /usr/lib/wine/wine64 wineboot --init >"$build/wineboot.log" 2>&1
    /usr/lib/wine/wineserver -w
fi

cmake -S . -B "$build/quillbox" -G Ninja --toolchain "$toolchain" \
    -DQUILLBOX_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_WERROR=ON \
    -DQUILLBOX_BUILD_APP=OFF -DQUILLBOX_BUILD_BENCH=OFF \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
nice -n 5 cmake --build "$build/quillbox" --parallel "$jobs"
ctest --test-dir "$build/quillbox" --output-on-failure --parallel "$jobs" --timeout 300
