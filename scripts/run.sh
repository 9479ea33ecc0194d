#!/usr/bin/env bash
# Installs what is needed, builds the editor, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build=${QUILLBOX_RUN_BUILD_DIR:-build/run}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUILLBOX_BUILD_TESTS=OFF -DQUILLBOX_BUILD_BENCH=OFF
fi
cmake --build "$build" --target quillbox --parallel "$(nproc)"
exec "$build/bin/quillbox"
