#!/bin/sh
# The legacy import of 10,000 conversations with 200,000 messages, beside the sqlite3 shell
# copying the same rows between attached databases with one INSERT ... SELECT per table.
# Both start from the same old conversations.db and an empty migrated shared database.
#
#   bench/legacy_import_compare.sh [BUILD_DIR]     (default: build)
# Target: the import within 3 times the shell's copy.
set -eu

build_dir=${1:-build}
bench="$build_dir/bin/legacy_import_bench"
migrations="$build_dir/share/quillbox/migrations"
runs=3

for tool in sqlite3 awk; do
    command -v "$tool" >/dev/null || { echo "legacy_import_compare: $tool not found" >&2; exit 1; }
done
[ -x "$bench" ] || { echo "legacy_import_compare: build $bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --write-fixture "$work/conversations.db"
cat "$migrations"/*.sql | sqlite3 "$work/empty_shared.db"

import_ms=$(LEGACY_IMPORT_FIXTURE="$work/conversations.db" "$bench" --benchmark_format=csv \
    2>/dev/null | awk -F, '/^"BM_legacy_import_conversations/ { print $3 }')

copy_sql="ATTACH '$work/conversations.db' AS old;
BEGIN IMMEDIATE;
INSERT INTO main.conversations (id, user_id, project_id, title, created_at, updated_at)
    SELECT CAST(id AS TEXT), 'local', NULL, COALESCE(NULLIF(title, ''), 'Conversation'),
           created_at, created_at FROM old.conversations;
INSERT INTO main.messages (id, conversation_id, role, content, created_at, version, deleted)
    SELECT 'legacy-msg-' || id, CAST(conversation_id AS TEXT), role, content, created_at, 1, 0
    FROM old.messages ORDER BY id;
COMMIT;"

now_ms() { date +%s%N | awk '{ printf "%.3f", $1 / 1000000 }'; }

total=0
i=0
while [ "$i" -lt "$runs" ]; do
    cp "$work/empty_shared.db" "$work/shared.db"
    start=$(now_ms)
    printf '%s\n' "$copy_sql" | sqlite3 "$work/shared.db"
    end=$(now_ms)
    total=$(awk -v t="$total" -v s="$start" -v e="$end" 'BEGIN { print t + e - s }')
    i=$((i + 1))
done
copied=$(sqlite3 "$work/shared.db" "SELECT count(*) FROM messages")
[ "$copied" = 200000 ] || { echo "legacy_import_compare: shell copied $copied" >&2; exit 1; }

awk -v import="$import_ms" -v total="$total" -v runs="$runs" 'BEGIN {
    copy = total / runs
    printf "legacy import (10,000 conversations, 200,000 messages): %8.1f ms\n", import
    printf "sqlite3 shell INSERT ... SELECT of the same rows:        %8.1f ms\n", copy
    printf "ratio: %.2fx (target: within 3x)\n", import / copy
}'
