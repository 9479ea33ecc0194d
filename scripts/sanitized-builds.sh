# shellcheck shell=bash
# The sanitized builds, made with clang (sourced by scripts/sanitize.sh and scripts/fuzz.sh).
# The address one: AddressSanitizer with LeakSanitizer, UndefinedBehaviorSanitizer with every
# report fatal, and libFuzzer's coverage in every object: the test programs and the fuzz
# targets link the same instrumented libraries, so one folder and one build serve both. The
# thread one: ThreadSanitizer. Line tables are all the reports' stacks need, and keep objects
# and links far smaller than full debug information; lld links the large instrumented programs
# in a fraction of ld's time. The headers' compile-alone checks are the normal build's: a
# sanitizer adds nothing to them.

# configure_sanitized_build BUILD_DIR FLAGS: configures (or reconfigures) BUILD_DIR with clang,
# the sanitizer FLAGS in every object, line tables and lld; quiet on success.
configure_sanitized_build() {
  local build=$1 flags=$2 launcher=() log
  shift 2
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  mkdir -p "$build"
  log=$build/configure.log
  if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DQUILLBOX_BUILD_BENCH=OFF -DQUILLBOX_HEADER_TESTS=OFF \
      "-DCMAKE_CXX_FLAGS=$flags -fno-omit-frame-pointer" \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
      -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
      -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld "${launcher[@]}" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "sanitized build: configuring $build failed" >&2
    return 1
  fi
}

# configure_address_build BUILD_DIR: the address and undefined-behaviour build, fuzz targets
# included.
configure_address_build() {
  configure_sanitized_build "$1" \
    "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DQUILLBOX_FUZZ=ON
}

# configure_thread_build BUILD_DIR: the ThreadSanitizer build. Its fuzz targets replay their
# seeds only (the fuzzer's coverage is of no use there).
configure_thread_build() {
  configure_sanitized_build "$1" -fsanitize=thread -DQUILLBOX_FUZZ=OFF
}

# export_address_options: what the address and undefined-behaviour runs report and ignore; the
# suppressions in .ci/sanitizers name system libraries only, each with its reason.
export_address_options() {
  local supp=$PWD/.ci/sanitizers
  export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:suppressions=$supp/asan.supp"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
}
