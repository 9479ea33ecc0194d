#!/bin/sh
# The sync engine against a cloud service on loopback, in one run:
#   - a push of 1,000 pending events beside a plain libcurl loop posting the same 1,000 bodies
#     over one reused connection (target: the push within 1.5 times the loop);
#   - pull-and-apply of 1,000 and of 10,000 remote events, with the cost per event and its
#     growth from 1,000 to 10,000.
#
#   bench/sync_compare.sh [BUILD_DIR]     (default: build)
set -eu

build_dir=${1:-build}
bench="$build_dir/bin/sync_bench"
command -v awk >/dev/null || { echo "sync_compare: awk not found" >&2; exit 1; }
[ -x "$bench" ] || { echo "sync_compare: build $bench first" >&2; exit 1; }

"$bench" --benchmark_format=csv 2>/dev/null | awk -F, '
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
        printf "pull-and-apply of  1,000 events: %9.1f ms, %6.2f ms per event\n", pull1k, pull1k / 1000
        printf "pull-and-apply of 10,000 events: %9.1f ms, %6.2f ms per event\n", pull10k, pull10k / 10000
        printf "growth from 1,000 to 10,000 events: %.1fx the time for 10x the events\n", pull10k / pull1k
    }'
