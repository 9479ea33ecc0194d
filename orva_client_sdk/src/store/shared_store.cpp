/*
 * Opens the shared SQLite store and keeps projects, conversations and messages in it. Construction
 * settles the paths and then brings the schema to readiness, so an object exists only once the
 * required tables have been seen. After that each query or write opens a connection of its own and
 * drops it on return. Writers check or repair their text before they open the database, and
 * readers turn whole result sets into JSON arrays.
 */
#include "orva_client_sdk/store/shared_store.h"

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>
#include <utility>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_core/identity.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "orva_core/uuid.h"
#include "settings/local_bridge_token_file.h"
#include "store/db_connection.h"
#include "store/project_uid.h"
#include "store/readiness_memo.h"
#include "store/sql_rows.h"
#include "store/utf8_fields.h"

namespace orva {

// Completeness is judged by these names alone, not by columns. A name added here without a
// migration that creates the table makes construction of a SharedStore throw.
const std::vector<std::string> REQUIRED_CORE_TABLES = {"artifacts",
                                                       "audit_log",
                                                       "conversations",
                                                       "device_sync_state",
                                                       "messages",
                                                       "module_registry_entries",
                                                       "project_device_paths",
                                                       "projects",
                                                       "sync_conflicts",
                                                       "sync_events",
                                                       "tombstones",
                                                       "tool_results",
                                                       "vault_pages",
                                                       "vaults",
                                                       "workflow_definitions",
                                                       "workflow_executions"};

namespace {

// The required tables that the database lacks, sorted ascending.
std::vector<std::string> missing_tables(const SharedStore& store) {
    // Runs while the store's constructor is still at work, so connect() may rely only on members
    // that are already set.
    SQLite::Database db = store.connect();
    SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    std::set<std::string> present;
    while (query.executeStep()) {
        present.insert(query.getColumn(0).getString());
    }
    std::vector<std::string> missing;
    for (const std::string& table : REQUIRED_CORE_TABLES) {
        if (!present.contains(table)) {
            missing.push_back(table);
        }
    }
    std::sort(missing.begin(), missing.end());
    return missing;
}

// The separator goes in only once there is text: "messages" and "vaults" give "messages, vaults",
// and no names give an empty text.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Both callers are in ensure_db_exists: the first throw only leads on to the recovery attempt, the
// second ends up inside the final error message.
[[noreturn]] void fail_incomplete(const std::vector<std::string>& missing) {
    throw std::runtime_error("Shared store schema is incomplete; missing tables: " +
                             joined(missing));
}

}  // namespace

// The same text gives the same id, in any process. Changing the prefix would give known folders
// new ids, and registering them again would add second rows.
std::string _uid_for_path(std::string_view path) {
    return uuid::v5_url("orva:project:" + std::string(path));
}

SharedStore::SharedStore(std::filesystem::path config_dir, StoreOptions options)
    : config_dir_(std::move(config_dir)), options_(std::move(options)) {
    // Both paths must be set before ensure_db_exists, which already connects through this object.
    data_dir_ = get_data_dir(config_dir_);
    db_path_ = get_db_path(config_dir_);
    ensure_db_exists();
}

// Makes up to three readiness runs: one unless this process has done it already, one more if
// tables are still missing, and a recovery run after any exception from the first two. Only the
// recovery run's exception leaves the try blocks, as a runtime_error that names the database path.
void SharedStore::ensure_db_exists() {
    get_data_dir(config_dir_);
    try {
        // The facade has usually just run it; the check of the tables below still runs.
        if (options_.migrations_dir || !made_ready_in_this_process(config_dir_)) {
            ensure_shared_store_ready(config_dir_, options_.migrations_dir, clock());
        }
        // The memo shows that the file exists and was once made ready, not that its tables are
        // still there, for instance after the file was replaced. The run below therefore ignores
        // the memo.
        std::vector<std::string> missing = missing_tables(*this);
        if (!missing.empty()) {
            ensure_shared_store_ready(config_dir_, options_.migrations_dir, clock());
            missing = missing_tables(*this);
        }
        if (missing.empty()) {
            return;
        }
        // Caught by the handler just below, so control goes on to the recovery attempt.
        fail_incomplete(missing);
    } catch (const std::exception&) {
        // Only the recovery attempt's outcome is reported.
    }
    try {
        ensure_shared_store_ready(config_dir_, options_.migrations_dir, clock());
        const std::vector<std::string> missing = missing_tables(*this);
        if (!missing.empty()) {
            fail_incomplete(missing);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error("Failed to initialize ORVA shared store at " +
                                 paths::utf8(db_path_) + ": " + e.what());
    }
}

// Each call gives a new connection that the caller owns. A transaction covers only work done
// through that one object, so steps that belong together must share it.
SQLite::Database SharedStore::connect() const {
    get_data_dir(config_dir_);
    return open_connection(db_path_, store_busy_timeout);
}

// An id made up of white space counts as none, since it is trimmed before the test.
std::string SharedStore::get_or_create_device_id() const {
    std::string id = unicode::trim(local_bridge::token_file_device_id(config_dir_));
    return id.empty() ? std::string(unknown_device) : id;
}

// Only the option's presence is tested: a module id set to empty text still wins over the
// fallback.
std::string SharedStore::current_module_id(std::string_view fallback) const {
    return options_.module_id ? *options_.module_id : std::string(fallback);
}

// Registering a known folder again refreshes its name and updated_at, which moves it to the front
// of list_projects.
Json SharedStore::register_project(std::string_view path) {
    // A folder's name may hold bytes that are not UTF-8 (the file system allows them): the path
    // is stored in its replaced form, so the project still registers.
    // On Windows an existing folder is named as the file system spells it, so that one folder
    // written in two letter cases stays one project.
    const std::string normal =
        paths::system_spelling(paths::normal_form(text_file::decode_lossy(path)));
    if (normal.empty()) {
        // No folder has an empty path; a row for one would name no project.
        throw std::invalid_argument("register_project: the project path is empty");
    }
    // Derived from the normalised path, so every spelling that normalises to the same text meets
    // the same row.
    const std::string id = _uid_for_path(normal);
    const std::string name = paths::last_component(normal);
    const std::string now = clock().utc_now();

    // One statement: a second process registering the same new folder at the same moment
    // updates the row instead of failing on its key.
    SQLite::Database db = connect();
    SQLite::Statement upsert(db,
                             "INSERT INTO projects (id, user_id, name, root_path, created_at, "
                             "updated_at) VALUES (?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT (id) DO UPDATE SET name = excluded.name, "
                             "root_path = excluded.root_path, updated_at = excluded.updated_at");
    // `now` fills both created_at and updated_at. On a conflict created_at is not among the
    // updated columns, so the time of the first registration stays.
    SQLite::bind(upsert, id, local_user, name, normal, now, now);
    upsert.exec();

    Json result = Json::object();
    result["id"] = id;
    result["path"] = normal;
    result["name"] = name;
    return result;
}

Json SharedStore::list_projects() const {
    SQLite::Database db = connect();
    SQLite::Statement query(db,
                            "SELECT id, name, root_path, created_at, updated_at FROM projects "
                            "ORDER BY updated_at DESC");
    return all_rows(query);
}

// Returns the new id, which add_message and get_messages take. The conversation starts without a
// project.
std::string SharedStore::new_conversation(const std::optional<std::string>& title) {
    require_utf8(title, "new_conversation: title");
    const std::string id = uuid::v4();
    const std::string now = clock().utc_now();
    SQLite::Database db = connect();
    SQLite::Statement insert(db,
                             "INSERT INTO conversations (id, user_id, project_id, title, "
                             "created_at, updated_at) VALUES (?, ?, NULL, ?, ?, ?)");
    insert.bind(1, id);
    insert.bind(2, local_user);
    // An absent title and an empty one both become "New Conversation".
    insert.bind(3, title && !title->empty() ? *title : std::string("New Conversation"));
    insert.bind(4, now);
    insert.bind(5, now);
    insert.exec();
    return id;
}

// All three texts are checked before the database is opened, so a refused message leaves no row.
// The row starts with deleted = 0, the value get_messages asks for.
Json SharedStore::add_message(const std::string& conversation_id, const std::string& role,
                              const std::string& content) {
    unicode::require_utf8(conversation_id, "add_message: conversation_id");
    unicode::require_utf8(role, "add_message: role");
    unicode::require_utf8(content, "add_message: content");
    const std::string id = uuid::v4();
    SQLite::Database db = connect();
    SQLite::Statement insert(db,
                             "INSERT INTO messages (id, conversation_id, role, content, "
                             "created_at, version, deleted) VALUES (?, ?, ?, ?, ?, 1, 0)");
    SQLite::bind(insert, id, conversation_id, role, content, clock().utc_now());
    insert.exec();

    Json result = Json::object();
    result["status"] = "ok";
    result["id"] = id;
    return result;
}

// Ordered by creation, so a new message does not move its conversation in the list.
Json SharedStore::list_conversations() const {
    SQLite::Database db = connect();
    SQLite::Statement query(db,
                            "SELECT id, title, created_at, project_id FROM conversations "
                            "ORDER BY created_at DESC");
    return all_rows(query);
}

// Messages with the same created_at come in rowid order, which keeps quick successive messages in
// a stable sequence. A row whose deleted is null is left out too, because null = 0 is not true in
// SQL.
Json SharedStore::get_messages(const std::string& conversation_id) const {
    SQLite::Database db = connect();
    SQLite::Statement query(
        db,
        "SELECT role, content, created_at FROM messages "
        "WHERE conversation_id = ? AND deleted = 0 ORDER BY created_at ASC, rowid ASC");
    query.bind(1, conversation_id);
    return all_rows(query);
}

}  // namespace orva
