#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for SECONDS (default 10) on its seed corpus. The
# build is the address mode's of scripts/sanitize.sh (scripts/sanitized-builds.sh): on a folder that
# it has built, nothing is built anew.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Prints each target's name, its executions per second and what it found; exits non-zero on
# any crash, leak, time-out or broken invariant, and leaves the input that caused it as
# crash-*, leak-* or timeout-* in the target's run folder. QUILLBOX_FUZZ_BUILD_DIR chooses the
# build folder (default build/fuzz); QUILLBOX_FUZZ_JOBS the build parallelism. New inputs the
# fuzzer finds go to the run folder's corpus, never into the seed corpus in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/sanitized-builds.sh
source ./scripts/sanitized-builds.sh

seconds=${1:-10}
shift || true
build=${QUILLBOX_FUZZ_BUILD_DIR:-build/fuzz}
jobs=${QUILLBOX_FUZZ_JOBS:-$(nproc)}
fuzz_dir=$PWD/tests/fuzz

configure_address_build "$build"
cmake --build "$build" --parallel "$jobs" --target quillbox_fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$fuzz_dir"/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi

export_address_options

failed=()
for target in "${targets[@]}"; do
  program=$build/bin/fuzz_$target
  run=$build/fuzz-runs/$target
  mkdir -p "$run/corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$run/")
  [ -f "$fuzz_dir/dict/$target.dict" ] && options+=(-dict="$fuzz_dir/dict/$target.dict")
  log=$run/last.log
  if "$program" "${options[@]}" "$run/corpus" "$fuzz_dir/corpus/$target" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$target")
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  time=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  printf '%-22s %8s exec/s %10s runs  %s\n' "$target" "${time:-?}" "${runs:-?}" "$status"
  if [ "$status" = FAILED ]; then
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz: invariant|.*runtime error)' "$log" | head -5 || true
    echo "  log: $log; input: $(ls "$run"/crash-* "$run"/leak-* "$run"/timeout-* 2>/dev/null | head -1)"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
