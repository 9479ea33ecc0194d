#!/usr/bin/env bash
# Installs what is needed, checks the sources' layout, builds everything with warnings as
# errors, checks that the sources compile for Windows, runs every test, then builds the Debian
# package from the same build and checks what it holds. Beside all that, the Windows build
# (scripts/windows-test.sh) cross-builds the SDK and orva and runs their tests under wine.
# Then runs the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# every fuzz target for a few seconds; with QUILLBOX_TEST_THREADS=1 under ThreadSanitizer too.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# Every C++ source of the tree as the repository's .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
build=${QUILLBOX_TEST_BUILD_DIR:-build/ci}
windows_build=${QUILLBOX_WINDOWS_BUILD_DIR:-build/windows}

# The Windows run goes on in a session of its own, so that an early failure here ends it as a
# whole; its output is shown when it is waited for.
mkdir -p "$windows_build"
windows_log=$windows_build/windows-test.log
setsid ./scripts/windows-test.sh "$windows_build" >"$windows_log" 2>&1 &
windows_run=$!
trap 'kill -- -"$windows_run" 2>/dev/null || true' EXIT

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_WERROR=ON
cmake --build "$build" --parallel "$(nproc)"
# The Windows halves of the platform rules, compiled (not linked) with MinGW-w64.
./scripts/windows-syntax-check.sh "$build"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
deb=$(./scripts/build-deb.sh "$build")
./scripts/check-deb.sh "$deb" "$build"

# One build under AddressSanitizer and UndefinedBehaviorSanitizer serves the whole suite and
# the fuzz targets alike (scripts/sanitized-builds.sh). It starts once the package is checked:
# by then the Windows run is at its tests under wine, which mostly wait on process starts and
# leave the processors free. The folders are kept, so a second run rebuilds only what changed.
asan_build=${QUILLBOX_ASAN_BUILD_DIR:-$build-asan}
./scripts/sanitize.sh "$asan_build"
QUILLBOX_FUZZ_BUILD_DIR=$asan_build ./scripts/fuzz.sh 3
if [ "${QUILLBOX_TEST_THREADS:-0}" = 1 ]; then
  ./scripts/sanitize.sh --thread "$build-tsan"
fi

if ! wait "$windows_run"; then
  tail -n 150 "$windows_log" >&2
  echo "test: the Windows build or its tests under wine failed (the whole log: $windows_log)" >&2
  exit 1
fi
trap - EXIT
tail -n 3 "$windows_log"
