#!/usr/bin/env bash
# Builds the Debian package of the editor and orva, and prints its path.
#   scripts/build-deb.sh             a release build of the programs alone, in build/deb
#   scripts/build-deb.sh BUILD_DIR   packs an existing, built build tree (as the tests do)
# The package lands in BUILD_DIR/packages.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ge 1 ]; then
  build=$1
else
  ./scripts/install-deps.sh
  build=build/deb
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_BUILD_TESTS=OFF \
    -DQUILLBOX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --parallel "$(nproc)"
fi
[ -f "$build/CPackConfig.cmake" ] || { echo "build-deb: $build is not a configured build tree" >&2; exit 1; }

rm -rf "$build/packages"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/packages" >&2
ls "$build"/packages/*.deb
