#!/usr/bin/env bash
# `orva db ready` on a configuration folder that has no database yet, beside the sqlite3 shell
# running the same SQL on a new file: the installed migration files, each with its
# schema_migrations row in the file's own transaction. Whole commands, start-up included, each
# run on a fresh folder; then the disk syncs (fsync and fdatasync calls) that one run of each
# makes, counted by strace when it is installed. Then a readiness run with nothing to do,
# beside the shell opening the same database and reading schema_migrations.
#
# Usage: bench/store_readiness_compare.sh [build-dir]   (default: build)
# STORE_READINESS_RUNS sets the number of runs of each (default 11); STORE_READINESS_DIR the
# folder to work in (default: the temporary folder; the disk under it decides the syncs' cost).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
orva="$build/bin/orva"
migrations="$build/share/quillbox/migrations"
runs=${STORE_READINESS_RUNS:-11}
for tool in sqlite3 awk; do
    command -v "$tool" >/dev/null || { echo "store_readiness_compare: $tool not found" >&2; exit 1; }
done
[[ -x $orva ]] || { echo "store_readiness_compare: build $orva first" >&2; exit 1; }

work=$(mktemp -d "${STORE_READINESS_DIR:-${TMPDIR:-/tmp}}/store-ready-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The shell's script: every file as it is, with its version recorded before its last COMMIT.
for file in "$migrations"/*.sql; do
    version=$(basename "$file" .sql)
    awk -v version="$version" '
        { lines[NR] = $0; if ($0 ~ /^COMMIT;[[:space:]]*$/) last = NR }
        END {
            for (i = 1; i <= NR; i++) {
                if (i == last)
                    printf "INSERT INTO schema_migrations (version, applied_at) VALUES " \
                           "(\047%s\047, strftime(\047%%Y-%%m-%%dT%%H:%%M:%%S\047, \047now\047));\n",
                           version
                print lines[i]
            }
        }' "$file"
done >"$work/anchor.sql"

# Prints the milliseconds of each of $runs runs of "$@", one a line; `prepare` runs untimed
# before each.
timed_runs() {
    local prepare=$1
    shift
    for ((i = 0; i < runs; i++)); do
        eval "$prepare"
        # bash's own clock, read without starting a process or a subshell
        local start=$EPOCHREALTIME
        "$@" >/dev/null
        local end=$EPOCHREALTIME
        echo $((${end/./} - ${start/./}))
    done
}

min_median() {  # microseconds, one a line -> "min median" in milliseconds
    sort -n | awk '{ v[NR] = $1 } END { printf "%.2f %.2f", v[1] / 1000, v[int((NR + 1) / 2)] / 1000 }'
}

fresh_folder='rm -rf "$work/config"'
fresh_file='rm -f "$work/anchor.db"'
ours=$(timed_runs "$fresh_folder" "$orva" --quiet --config-dir "$work/config" db ready | min_median)
# The shell reads the script itself (.read), so that no second program's start is timed on its side.
shell=$(timed_runs "$fresh_file" sqlite3 "$work/anchor.db" ".read '$work/anchor.sql'" | min_median)
# The first run after the database's creation makes the lock table; the runs timed here find
# everything in place.
"$orva" --quiet --config-dir "$work/config" db ready >/dev/null
warm=$(timed_runs : "$orva" --quiet --config-dir "$work/config" db ready | min_median)
shell_warm=$(timed_runs : sqlite3 "$work/anchor.db" "SELECT version FROM schema_migrations" |
    min_median)

syncs() {  # the fsync and fdatasync calls of one run of "$@"
    strace -f -qq -c -e trace=fsync,fdatasync -o "$work/strace.txt" "$@" >/dev/null
    awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' "$work/strace.txt"
}

printf '%-52s %9s %9s\n' "whole commands, $runs runs (ms)" "min" "median"
read -r a b <<<"$ours"
printf '%-52s %9s %9s\n' "orva db ready, no database yet" "$a" "$b"
read -r c d <<<"$shell"
printf '%-52s %9s %9s\n' "sqlite3 running the same SQL on a new file" "$c" "$d"
awk -v a="$b" -v b="$d" 'BEGIN { printf "ratio of the medians: %.2fx (target: at most 1.3x)\n", a / b }'
read -r e f <<<"$warm"
printf '%-52s %9s %9s\n' "orva db ready, nothing to do" "$e" "$f"
read -r g h <<<"$shell_warm"
printf '%-52s %9s %9s\n' "sqlite3 reading schema_migrations" "$g" "$h"

if command -v strace >/dev/null; then
    rm -rf "$work/config" "$work/anchor.db"
    cold=$(syncs "$orva" --quiet --config-dir "$work/config" db ready)
    anchor=$(syncs sqlite3 "$work/anchor.db" ".read '$work/anchor.sql'")
    lock_table=$(syncs "$orva" --quiet --config-dir "$work/config" db ready)
    settled=$(syncs "$orva" --quiet --config-dir "$work/config" db ready)
    echo "disk syncs of one run: orva db ready $cold, sqlite3 $anchor;" \
        "the next run (it makes the lock table) $lock_table; a run with nothing to do $settled"
fi
