#!/usr/bin/env bash
# Builds everything with the sanitizers and runs the tests under them.
#
#   scripts/sanitize.sh [--thread] [BUILD_DIR]
#
# Default mode: AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer, every
# undefined-behaviour report fatal, over the whole suite; build folder build/asan.
# --thread: ThreadSanitizer, over the whole suite too (nearly every test program holds tests
# that run work on threads of their own, serve HTTP on loopback or start other processes);
# build folder build/tsan.
# QUILLBOX_SANITIZE_JOBS sets the build and test parallelism (default: every core).
# The suppressions in .ci/sanitizers name system libraries only, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=address
if [ "${1:-}" = "--thread" ]; then
  mode=thread
  shift
fi
if [ "$mode" = thread ]; then
  build=${1:-build/tsan}
  flags="-fsanitize=thread"
else
  build=${1:-build/asan}
  flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
fi
jobs=${QUILLBOX_SANITIZE_JOBS:-$(nproc)}
supp=$PWD/.ci/sanitizers

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$flags -fno-omit-frame-pointer" "${launcher[@]}"
cmake --build "$build" --parallel "$jobs"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"

ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600
