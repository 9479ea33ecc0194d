// The two JSON files of the previous layout: the project list and the module registry.

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/identity.h"
#include "orva_core/json_text.h"
#include "orva_core/optional_json_file.h"
#include "orva_core/path_forms.h"
#include "orva_core/unicode.h"
#include "store/legacy_import_steps.h"
#include "store/project_uid.h"

namespace orva::legacy {
namespace {

// The entry's `path` as text, trimmed; empty when absent, null or of a kind that names no path.
std::string entry_path(const Json& entry) {
    const auto found = entry.find("path");
    if (found == entry.end()) {
        return {};
    }
    if (found->is_string()) {
        return unicode::trim(found->get_ref<const std::string&>());
    }
    // A bare number serves as a path through its JSON text, so 2024 becomes "2024"; null,
    // booleans, arrays and objects fall through to the empty string, which makes the caller skip
    // the entry.
    if (found->is_number()) {
        return found->dump();
    }
    return {};
}

}  // namespace

void add_count(Json& report, const char* key, long long amount) {
    // A missing key counts as 0, so a first call with 3 creates it as 3 and a later one with 1
    // makes it 4.
    report[key] = report.value(key, 0LL) + amount;
}

void _import_projects(const std::filesystem::path& config_dir, SQLite::Database& db, Json& report,
                      const Clock& clock) {
    const auto projects = json_text::read_optional_file(config_dir / "projects.json");
    if (!projects || !projects->is_array()) {
        return;
    }
    // Read once, so that the projects of one import share the same time; ?5 puts it into both
    // created_at and updated_at.
    const std::string now = clock.utc_now();
    SQLite::Statement insert(
        db,
        "INSERT OR IGNORE INTO projects (id, user_id, name, root_path, created_at, "
        "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    for (const Json& entry : *projects) {
        if (!entry.is_object()) {
            continue;
        }
        const std::string path = entry_path(entry);
        if (path.empty()) {
            continue;
        }
        SQLite::bind(insert, _uid_for_path(path), local_user, paths::last_component(path), path,
                     now);
        // exec returns the number of rows changed: 1 for a new project, 0 when its id is already
        // there and the insert is ignored. The count is of rows added, not entries read.
        add_count(report, "projects", insert.exec());
        // SQLite refuses new bindings on a statement that was stepped and not reset.
        insert.reset();
    }
}

void _import_modules_registry(const std::filesystem::path& config_dir, SQLite::Database& db,
                              Json& report, const Clock& clock) {
    const auto registry = json_text::read_optional_file(config_dir / "modules_registry.json");
    if (!registry || !registry->is_object()) {
        return;
    }
    const std::string now = clock.utc_now();
    // Unlike a project, a module already stored under the same key is overwritten, and the report
    // counts it like a new one.
    SQLite::Statement write(db,
                            "INSERT OR REPLACE INTO module_registry_entries "
                            "(module_id, json, updated_at) VALUES (?1, ?2, ?3)");
    for (const auto& [module_id, entry] : registry->items()) {
        if (!entry.is_object()) {
            continue;
        }
        SQLite::bind(write, module_id, json_text::column_text(entry), now);
        write.exec();
        write.reset();
        add_count(report, "modules");
    }
}

}  // namespace orva::legacy
