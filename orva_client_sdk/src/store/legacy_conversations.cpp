// The previous layout's conversation database: its conversations, then its messages.

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_core/identity.h"
#include "store/legacy_database.h"
#include "store/legacy_import_steps.h"
#include "store/optional_bind.h"

namespace orva::legacy {
namespace {

constexpr const char* untitled = "Conversation";
constexpr const char* message_id_prefix = "legacy-msg-";

// Returns the number of rows actually added. OR IGNORE skips a conversation whose id the shared
// database already holds, so the existing row wins.
long long copy_conversations(LegacyDatabase& old_db, SQLite::Database& db, const Clock& clock) {
    LegacyQuery rows = old_db.query("SELECT id, title, created_at FROM conversations");
    // The old table supplies one time stamp, so ?4 fills both created_at and updated_at.
    SQLite::Statement insert(db,
                             "INSERT OR IGNORE INTO conversations (id, user_id, project_id, title, "
                             "created_at, updated_at) VALUES (?1, ?2, NULL, ?3, ?4, ?4)");
    long long inserted = 0;
    while (rows.next()) {
        const auto id = text_form(rows.column(0));
        if (!id) {
            continue;  // a row without an id cannot be named by its messages or looked up
        }
        const auto title = text_form(rows.column(1));
        const auto created = text_form(rows.column(2));
        insert.bind(1, *id);
        insert.bind(2, local_user);
        // A null title and an empty one both become the fixed title; the creation time below falls
        // back to the current time in the same way.
        insert.bind(3, title && !title->empty() ? *title : untitled);
        insert.bind(4, created && !created->empty() ? *created : clock.utc_now());
        // exec returns the number of changed rows, 1 for an insert and 0 for an ignored duplicate,
        // so the sum leaves out skipped rows.
        inserted += insert.exec();
        insert.reset();
    }
    return inserted;
}

long long copy_messages(LegacyDatabase& old_db, SQLite::Database& db) {
    LegacyQuery rows = old_db.query(
        "SELECT id, conversation_id, role, content, created_at FROM messages ORDER BY id");
    SQLite::Statement insert(db,
                             "INSERT OR IGNORE INTO messages (id, conversation_id, role, content, "
                             "created_at, version, deleted) VALUES (?1, ?2, ?3, ?4, ?5, 1, 0)");
    long long inserted = 0;
    std::string id;
    while (rows.next()) {
        const auto old_id = text_form(rows.column(0));
        if (!old_id) {
            continue;  // every such row would get the same id
        }
        // An old id of 42 becomes "legacy-msg-42". The same old row gives the same id each time,
        // so a repeated import ignores it instead of doubling it.
        id.assign(message_id_prefix).append(*old_id);
        insert.bind(1, id);
        bind_optional(insert, 2, text_form(rows.column(1)));
        bind_optional(insert, 3, text_form(rows.column(2)));
        bind_optional(insert, 4, text_form(rows.column(3)));
        bind_optional(insert, 5, text_form(rows.column(4)));
        inserted += insert.exec();
        insert.reset();
    }
    return inserted;
}

}  // namespace

void _import_conversations(const std::filesystem::path& config_dir, SQLite::Database& db,
                           Json& report, const Clock& clock) {
    const auto path = config_dir / "conversations.db";
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // absent and the source is skipped.
    if (!std::filesystem::exists(path, error)) {
        return;
    }
    std::unique_ptr<LegacyDatabase> old_db;
    try {
        old_db = std::make_unique<LegacyDatabase>(path);
    } catch (const LegacyReadError&) {
        return;
    }
    // Conversations and messages run in separate savepoints: if 3 conversations are copied and the
    // messages then fail, the 3 stay and the message count grows by 0. If the conversations fail,
    // the messages are not tried.
    const auto conversations =
        run_source_part(db, [&] { return copy_conversations(*old_db, db, clock); });
    if (!conversations) {
        return;
    }
    add_count(report, "conversations", *conversations);
    const auto messages = run_source_part(db, [&] { return copy_messages(*old_db, db); });
    add_count(report, "messages", messages.value_or(0));
}

}  // namespace orva::legacy
