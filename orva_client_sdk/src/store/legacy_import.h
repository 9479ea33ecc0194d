#pragma once

// The one-time copy of the previous storage layout (projects.json, conversations.db,
// sync_cache.db, modules_registry.json in the configuration directory) into the shared
// database.

#include <filesystem>

#include "orva_core/clock.h"
#include "orva_core/json_text.h"

namespace orva {

// Imports the previous layout's records into the shared database of `config_dir`, once.
//
// Returns the import report: after an import {"projects", "conversations", "messages",
// "sync_events", "modules" (counts), "status": "ok"}; otherwise {"status": "skipped",
// "reason": "already_imported" | "no_db"}, or {"status": "skipped", "reason":
// "legacy_db_locked", "detail"} when another process holds an old database past the busy
// time-out: then nothing is imported or recorded, and the next run tries again. The old files are
// only read. Sources that are missing, unreadable or of the wrong kind contribute nothing. The rows
// and the flag in the migration state file (legacy_import_v1, legacy_import_at) land together: the
// flag is written while the import's one transaction holds the write lock, just before the commit.
// A failed write to the shared database or to the state file rolls the whole import back, leaves
// the state as it was, and throws. The times of rows that bring none, and legacy_import_at, are
// read from `clock`.
Json import_legacy_if_needed(const std::filesystem::path& config_dir,
                             const Clock& clock = Clock::system());

}  // namespace orva
