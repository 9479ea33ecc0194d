#!/usr/bin/env bash
# orva's start for commands that make no request, beside `true` in the same run: `orva
# --version`, `orva help db` (the command tree walked for its help) and `orva db ready` with
# nothing to do (the database opened and its migrations read), the four taking turns, min and
# median wall time of each. Then where one start goes: the libraries loaded and the dynamic
# loader's time (LD_DEBUG=statistics) and the system calls made (strace -c) by
# `orva --version`.
#
# Usage: bench/orva_start_compare.sh [build-dir] [runs]   (default: build, 31)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-31}
orva="$build/bin/orva"
[[ -x $orva ]] || { echo "orva_start_compare: build $orva first" >&2; exit 1; }
true_program=$(command -v -p true)
[[ $true_program == /* ]] || true_program=/bin/true

work=$(mktemp -d "${TMPDIR:-/tmp}/orva-start-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$orva" --quiet --config-dir "$work/config" db ready >/dev/null
"$orva" --quiet --config-dir "$work/config" db ready >/dev/null  # makes the lock table

# Microseconds of one run of "$@", its output discarded (bash's own clock: no process is
# started to read it).
micros_of() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    local end=$EPOCHREALTIME
    echo $((${end/./} - ${start/./}))
}

names=("true" "orva --version" "orva help db" "orva db ready, nothing to do")
run_case() {
    case $1 in
    0) micros_of "$true_program" ;;
    1) micros_of "$orva" --version ;;
    2) micros_of "$orva" help db ;;
    3) micros_of "$orva" --quiet --config-dir "$work/config" db ready ;;
    esac
}

for ((run = 0; run < runs; run++)); do
    for c in 0 1 2 3; do
        run_case "$c" >>"$work/case$c"
    done
done

min_median() {  # microseconds, one a line -> "min median" in milliseconds
    sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.2f %.2f", v[1] / 1000, v[int((NR + 1) / 2)] / 1000 }'
}

printf '%-36s %9s %9s   (%d runs each, in turns; load %s)\n' "whole commands (ms)" min median \
    "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
for c in 0 1 2 3; do
    read -r low middle <<<"$(min_median "$work/case$c")"
    printf '%-36s %9s %9s\n' "${names[$c]}" "$low" "$middle"
done

echo
echo "orva --version, one start:"
LD_DEBUG=statistics "$orva" --version 2>&1 >/dev/null |
    awk '/total startup time/ { sub(/^[ \t0-9]*:[ \t]*/, ""); print "  dynamic loader: " $0 }
         /number of relocations:/ { sub(/^[ \t0-9]*:[ \t]*/, ""); print "  " $0 }'
echo "  libraries loaded: $(LD_TRACE_LOADED_OBJECTS=1 "$orva" | grep -c '=>')"
if command -v strace >/dev/null; then
    strace -f -qq -c -o "$work/strace.txt" "$orva" --version >/dev/null
    awk '/total$/ { print "  system calls: " $4 }' "$work/strace.txt"
fi
