/*
 * Brings the database of a configuration folder to readiness by migrating it and then importing
 * legacy data, and remembers in a process-wide set which databases got through both. An exception
 * from either step leaves the set untouched, so the next caller tries again.
 */
#include <mutex>
#include <set>
#include <string>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_core/path_forms.h"
#include "store/legacy_import.h"
#include "store/readiness_memo.h"

namespace orva {

namespace {

struct ReadyFolders {
    std::mutex lock;
    std::set<std::string> db_paths;
};

ReadyFolders& ready_folders() {
    // Built at the first call; C++ makes that initialisation safe when several threads arrive
    // together.
    static ReadyFolders folders;
    return folders;
}

// Normalised by text alone, so "a/./b" and "a/b" share one key without touching the disk.
std::string key_of(const std::filesystem::path& config_dir) {
    return paths::utf8(get_db_path(config_dir).lexically_normal());
}

}  // namespace

Json ensure_shared_store_ready(const std::filesystem::path& config_dir,
                               const std::optional<std::filesystem::path>& migrations_dir,
                               const Clock& clock) {
    Json result = Json::object();
    result["migrate"] = ensure_migrated(config_dir, migrations_dir, clock);
    // Also after a run skipped for the lock: the import has its own once-only flag.
    result["legacy_import"] = import_legacy_if_needed(config_dir, clock);
    // A run with a folder of the caller's choosing says nothing about the installed migrations, so
    // it is not remembered.
    if (!migrations_dir) {
        ReadyFolders& folders = ready_folders();
        const std::lock_guard<std::mutex> guard(folders.lock);
        folders.db_paths.insert(key_of(config_dir));
    }
    return result;
}

bool made_ready_in_this_process(const std::filesystem::path& config_dir) {
    // With an error code the check does not throw on a file system error; it then reads as not
    // ready.
    std::error_code error;
    if (!std::filesystem::is_regular_file(get_db_path(config_dir), error)) {
        return false;
    }
    ReadyFolders& folders = ready_folders();
    const std::lock_guard<std::mutex> guard(folders.lock);
    return folders.db_paths.contains(key_of(config_dir));
}

}  // namespace orva
