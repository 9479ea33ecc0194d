#!/bin/sh
# The sync engine against a cloud service on loopback, in one run:
#   - a push of 1,000 pending events beside a plain libcurl loop posting the same 1,000 bodies
#     over one reused connection (target: the push within 1.5 times the loop);
#   - pull-and-apply of 1,000 and of 10,000 remote events, with the cost per event, beside the
#     sqlite3 shell inserting the rows that those events leave (the pages and the queue rows)
#     in one transaction into a migrated database of its own (target: 0.2 ms per event).
#
#   bench/sync_compare.sh [BUILD_DIR]     (default: build)
set -eu

build_dir=${1:-build}
bench="$build_dir/bin/sync_bench"
migrations="$build_dir/share/quillbox/migrations"
runs=3
for tool in sqlite3 awk; do
    command -v "$tool" >/dev/null || { echo "sync_compare: $tool not found" >&2; exit 1; }
done
[ -x "$bench" ] || { echo "sync_compare: build $bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$migrations"/*.sql | sqlite3 "$work/empty_shared.db"

now_ms() { date +%s%N | awk '{ printf "%.3f", $1 / 1000000 }'; }

# The shell's mean time over $runs runs for the rows of $1 events, each run on a fresh copy.
anchor_ms() {
    "$bench" --write-anchor-sql "$1" "$work/anchor.sql"
    total=0
    i=0
    while [ "$i" -lt "$runs" ]; do
        cp "$work/empty_shared.db" "$work/shared.db"
        start=$(now_ms)
        sqlite3 "$work/shared.db" < "$work/anchor.sql"
        end=$(now_ms)
        total=$(awk -v t="$total" -v s="$start" -v e="$end" 'BEGIN { print t + e - s }')
        i=$((i + 1))
    done
    inserted=$(sqlite3 "$work/shared.db" "SELECT count(*) FROM sync_events WHERE applied = 1")
    [ "$inserted" = "$1" ] || { echo "sync_compare: the shell inserted $inserted" >&2; exit 1; }
    awk -v t="$total" -v r="$runs" 'BEGIN { print t / r }'
}

anchor1k=$(anchor_ms 1000)
anchor10k=$(anchor_ms 10000)

"$bench" --benchmark_format=csv 2>/dev/null | awk -F, -v a1k="$anchor1k" -v a10k="$anchor10k" '
    /^"BM_sync_push\/1000/       { push = $3 }
    /^"BM_curl_loop\/1000/       { curl = $3 }
    /^"BM_sync_pull_apply\/1000\// { pull1k = $3 }
    /^"BM_sync_pull_apply\/10000\// { pull10k = $3 }
    END {
        if (push == "" || curl == "" || pull1k == "" || pull10k == "") {
            print "sync_compare: a benchmark did not run" > "/dev/stderr"
            exit 1
        }
        printf "push of 1,000 events (one request each, kept connection): %9.1f ms\n", push
        printf "plain libcurl loop, same 1,000 bodies, one connection:    %9.1f ms\n", curl
        printf "ratio: %.2fx (target: within 1.5x)\n\n", push / curl
        printf "pull-and-apply of  1,000 events: %9.1f ms, %6.3f ms per event\n", pull1k, pull1k / 1000
        printf "sqlite3, the same rows of 1,000: %9.1f ms, %6.3f ms per event (%.2fx)\n", a1k, a1k / 1000, pull1k / a1k
        printf "pull-and-apply of 10,000 events: %9.1f ms, %6.3f ms per event\n", pull10k, pull10k / 10000
        printf "sqlite3, the same rows of 10,000:%9.1f ms, %6.3f ms per event (%.2fx)\n", a10k, a10k / 10000, pull10k / a10k
        printf "growth from 1,000 to 10,000 events: %.1fx the time for 10x the events\n", pull10k / pull1k
    }'
