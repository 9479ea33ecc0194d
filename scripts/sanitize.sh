#!/usr/bin/env bash
# Builds everything with the sanitizers and runs the tests under them.
#
#   scripts/sanitize.sh [--thread] [BUILD_DIR]
#
# Default mode: AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer, every
# undefined-behaviour report fatal, over the whole suite; build folder build/asan. The build is
# the one scripts/fuzz.sh uses (scripts/sanitized-builds.sh), so the fuzz targets are built and
# their seeds replayed as tests here too, and fuzz.sh on the same folder builds nothing anew.
# --thread: ThreadSanitizer, over the whole suite too (nearly every test program holds tests
# that run work on threads of their own, serve HTTP on loopback or start other processes);
# build folder build/tsan.
# QUILLBOX_SANITIZE_JOBS sets the build and test parallelism (default: every core).
# The suppressions in .ci/sanitizers name system libraries only, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/sanitized-builds.sh
source ./scripts/sanitized-builds.sh

mode=address
if [ "${1:-}" = "--thread" ]; then
  mode=thread
  shift
fi
jobs=${QUILLBOX_SANITIZE_JOBS:-$(nproc)}
skip=()

if [ "$mode" = thread ]; then
  build=${1:-build/tsan}
  configure_thread_build "$build"
  # The suppressions name the libraries Debian builds without ThreadSanitizer whose own
  # copies and frees it would take for races (.ci/sanitizers/tsan.supp).
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/.ci/sanitizers/tsan.supp"
  # These start a child with QProcess while the pool's threads run: Qt starts it with a raw
  # clone(), after which ThreadSanitizer's own runtime (clang 14) stops on an internal check
  # in the child ("CHECK failed: tsan_rtl.cpp:234") before any code of ours runs there.
  skip=(-E '^(RecoveryTest\.AfterSigkillTheNextStartOffersTheTextBack|ShellStart\.FilesOpenInTheirGitWorkTreeOrInTheFolderGivenFirst)$')
else
  build=${1:-build/asan}
  configure_address_build "$build"
  export_address_options
fi
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600 "${skip[@]}"
