#!/usr/bin/env bash
# Installs what is needed, checks the sources' layout, builds everything with warnings as
# errors, checks that the sources compile for Windows, runs every test, then builds the Debian
# package from the same build and checks what it holds. Then runs the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz target for a few seconds;
# with QUILLBOX_TEST_THREADS=1 under ThreadSanitizer too (it takes long: see the README).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# Every C++ source of the tree as the repository's .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
build=${QUILLBOX_TEST_BUILD_DIR:-build/ci}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_WERROR=ON
cmake --build "$build" --parallel "$(nproc)"
# The Windows halves of the platform rules, compiled (not linked) with MinGW-w64.
./scripts/windows-syntax-check.sh "$build"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
deb=$(./scripts/build-deb.sh "$build")
./scripts/check-deb.sh "$deb" "$build"

# The sanitizer and fuzzing builds keep folders of their own beside the main build, so that a
# second run rebuilds only what changed (and ccache, where installed, serves a fresh clone).
./scripts/sanitize.sh "$build-asan"
QUILLBOX_FUZZ_BUILD_DIR=${QUILLBOX_FUZZ_BUILD_DIR:-$build-fuzz} ./scripts/fuzz.sh 3
if [ "${QUILLBOX_TEST_THREADS:-0}" = 1 ]; then
  ./scripts/sanitize.sh --thread "$build-tsan"
fi
