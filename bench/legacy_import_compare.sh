#!/usr/bin/env bash
# The legacy import of 10,000 conversations with 200,000 messages, beside the sqlite3 shell
# copying the same rows between attached databases with one INSERT ... SELECT per table.
# Both start from the same old conversations.db and an empty migrated shared database.
#
#   bench/legacy_import_compare.sh [BUILD_DIR] [RUNS]     (default: build, 5)
# Min and median of the runs of each: the import in-process (each run the mean of three
# imports), the shell as a whole process (its start included). Goal: the import within 1.3
# times the shell's copy, by the medians.
set -euo pipefail

build_dir=${1:-build}
bench="$build_dir/bin/legacy_import_bench"
migrations="$build_dir/share/quillbox/migrations"
runs=${2:-5}

for tool in sqlite3 awk; do
    command -v "$tool" >/dev/null || { echo "legacy_import_compare: $tool not found" >&2; exit 1; }
done
[ -x "$bench" ] || { echo "legacy_import_compare: build $bench first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" --write-fixture "$work/conversations.db"
cat "$migrations"/*.sql | sqlite3 "$work/empty_shared.db"

LEGACY_IMPORT_FIXTURE="$work/conversations.db" "$bench" --benchmark_format=csv \
    --benchmark_repetitions="$runs" 2>/dev/null |
    awk -F, '/^"BM_legacy_import_conversations\/iterations:3"/ { print $3 }' >"$work/import.runs"

copy_sql="ATTACH '$work/conversations.db' AS old;
BEGIN IMMEDIATE;
INSERT INTO main.conversations (id, user_id, project_id, title, created_at, updated_at)
    SELECT CAST(id AS TEXT), 'local', NULL, COALESCE(NULLIF(title, ''), 'Conversation'),
           created_at, created_at FROM old.conversations;
INSERT INTO main.messages (id, conversation_id, role, content, created_at, version, deleted)
    SELECT 'legacy-msg-' || id, CAST(conversation_id AS TEXT), role, content, created_at, 1, 0
    FROM old.messages ORDER BY id;
COMMIT;"

printf '%s\n' "$copy_sql" >"$work/copy.sql"
: >"$work/copy.runs"
for ((i = 0; i < runs; i++)); do
    cp "$work/empty_shared.db" "$work/shared.db"
    start=$EPOCHREALTIME  # bash's own clock: no process started to read it
    sqlite3 "$work/shared.db" ".read '$work/copy.sql'"
    end=$EPOCHREALTIME
    echo $((${end/./} - ${start/./})) | awk '{ printf "%.3f\n", $1 / 1000 }' >>"$work/copy.runs"
done
copied=$(sqlite3 "$work/shared.db" "SELECT count(*) FROM messages")
[ "$copied" = 200000 ] || { echo "legacy_import_compare: shell copied $copied" >&2; exit 1; }

min_median() {  # numbers, one a line -> "min median"
    sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f", v[1], v[int((NR + 1) / 2)] }'
}
read -r import_min import_median <<<"$(min_median "$work/import.runs")"
read -r copy_min copy_median <<<"$(min_median "$work/copy.runs")"
printf '%-58s %s\n' "ms, $runs runs each" "min / median"
printf '%-58s %s / %s\n' "legacy import (10,000 conversations, 200,000 messages)" \
    "$import_min" "$import_median"
printf '%-58s %s / %s\n' "sqlite3 shell INSERT ... SELECT of the same rows" "$copy_min" "$copy_median"
awk -v a="$import_median" -v b="$copy_median" \
    'BEGIN { printf "ratio of the medians: %.2fx (goal: at most 1.3x)\n", a / b }'
