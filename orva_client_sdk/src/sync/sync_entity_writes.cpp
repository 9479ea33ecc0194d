// What a remote event writes to the entity tables, and the conflict record of an older one.

#include <stdexcept>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/json_value.h"
#include "orva_core/timestamp.h"
#include "orva_core/uuid.h"
#include "store/sync_entities.h"
#include "sync/entity_writes.h"
#include "vault/page_record.h"
#include "vault/vault_layout.h"

namespace orva {
namespace {

// A payload member as text, or `fallback` when it is unset.
std::string text_or(const Json& payload, std::initializer_list<std::string_view> keys,
                    const std::string& fallback) {
    // An empty text counts as unset, so a remote `name` of "" is written as the fallback,
    // "workflow" for a definition. Columns filled through here therefore get an empty text only
    // when the fallback itself is empty.
    std::string text = json_value::first_set_text(payload, keys);
    return text.empty() ? fallback : text;
}

// A payload member for a nullable column: null when absent or null, a text as it is, any
// other value in the column form.
void bind_nullable(SQLite::Statement& statement, int index, const Json& payload, const char* key) {
    const Json& value = json_value::member(payload, key);
    // Unlike text_or, nothing is substituted here: an absent member writes NULL over whatever the
    // column held before, while an empty text is bound as an empty text.
    if (value.is_null()) {
        // The call without a value is SQLiteCpp's way to bind NULL.
        statement.bind(index);
    } else {
        statement.bind(index, json_value::text_form(value));
    }
}

// The workflow document: `workflow_json`, else `workflow`, else an empty object; a text is
// read as JSON, and one that does not parse gives an empty object.
std::string workflow_document(const Json& payload) {
    Json document = json_value::first_set(payload, {"workflow_json", "workflow"});
    if (document.is_null()) {
        document = Json::object();
    } else if (document.is_string()) {
        // A document sent as text is parsed first, so that serialising it below does not wrap it
        // in a second layer of quotes: the text {"a":1} ends up as an object in the column, and
        // the text abc as {}.
        Json parsed;
        document =
            json_text::try_parse(document.get<std::string>(), parsed) ? parsed : Json::object();
    }
    return json_text::column_text(document);
}

// The arguments of one upsert, held by reference apart from the version. An instance must not
// outlive the call that built it, since it owns none of the texts, the payload or the connection.
struct UpsertContext {
    SQLite::Database& db;
    const std::string& entity_id;
    const Json& payload;
    std::int64_t version;
    const std::string& device_id;
    const std::string& now;
};

// INSERT OR REPLACE drops the stored row with the same id and writes a whole new one, so this is
// no merge: members missing from the payload become their fallback or NULL. Only `created_at`
// survives, because the subselect reads the old row before it is replaced. A row created at T1 and
// replaced at T2 keeps T1 and gets T2 as `updated_at`; a new row gets T2 in both. Writing
// `deleted` as 0 also brings a soft-deleted definition back.
void upsert_workflow_definition(const UpsertContext& c) {
    SQLite::Statement write(
        c.db,
        "INSERT OR REPLACE INTO workflow_definitions (id, user_id, project_id, name, description, "
        "workflow_json, version, created_device_id, created_module_id, created_at, updated_at, "
        "sync_state, deleted) VALUES (?1, 'local', ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        "COALESCE((SELECT created_at FROM workflow_definitions WHERE id = ?1), ?9), ?9, "
        "'synced', 0)");
    write.bind(1, c.entity_id);
    bind_nullable(write, 2, c.payload, "project_id");
    write.bind(3, text_or(c.payload, {"name"}, "workflow"));
    bind_nullable(write, 4, c.payload, "description");
    write.bind(5, workflow_document(c.payload));
    write.bind(6, static_cast<int64_t>(c.version));
    // Without the member the row names this engine's device as creator, whatever the replaced row
    // held.
    write.bind(7, text_or(c.payload, {"created_device_id"}, c.device_id));
    write.bind(8, text_or(c.payload, {"created_module_id"}, "sync"));
    write.bind(9, c.now);
    write.exec();
}

// Replaces the whole row as upsert_workflow_definition does, keeping only the old `created_at`. It
// also resets `archived`, so a remote upsert of an archived vault unarchives it. The event's
// version is not stored: this statement has no column for it.
void upsert_vault(const UpsertContext& c) {
    SQLite::Statement write(
        c.db,
        "INSERT OR REPLACE INTO vaults (id, user_id, vault_type, project_id, name, root_path, "
        "created_device_id, created_module_id, created_at, updated_at, sync_state, archived, "
        "deleted) VALUES (?1, 'local', ?2, ?3, ?4, ?5, ?6, ?7, "
        "COALESCE((SELECT created_at FROM vaults WHERE id = ?1), ?8), ?8, 'synced', 0, 0)");
    write.bind(1, c.entity_id);
    write.bind(2, text_or(c.payload, {"vault_type"}, "global"));
    bind_nullable(write, 3, c.payload, "project_id");
    write.bind(4, text_or(c.payload, {"name"}, std::string(vault_layout::default_title)));
    // The path falls back to an empty text rather than NULL, unlike the project id above.
    write.bind(5, text_or(c.payload, {"root_path"}, ""));
    write.bind(6, text_or(c.payload, {"created_device_id"}, c.device_id));
    write.bind(7, text_or(c.payload, {"created_module_id"}, "sync"));
    write.bind(8, c.now);
    write.exec();
}

// Replaces the whole page row and keeps only its `created_at`. `frontmatter_json` and
// `created_conversation_id` are written as NULL even when the old row had them. Parameter 12
// serves twice, as `updated_at` and as the creation time of a page not stored yet, so the bind
// numbers do not follow the column order.
void upsert_vault_page(const UpsertContext& c) {
    // Read once, so that the stored text and its word count come from the same value.
    const std::string content = text_or(c.payload, {"content"}, "");
    SQLite::Statement write(
        c.db,
        "INSERT OR REPLACE INTO vault_pages (id, vault_id, address, page_type, title, rel_path, "
        "content, frontmatter_json, summary, word_count, created_device_id, created_module_id, "
        "created_conversation_id, created_at, updated_device_id, updated_module_id, updated_at, "
        "version, sync_state, deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, ?8, ?9, ?10, "
        "?11, NULL, COALESCE((SELECT created_at FROM vault_pages WHERE id = ?1), ?12), ?13, ?14, "
        "?12, ?15, 'synced', 0)");
    write.bind(1, c.entity_id);
    bind_nullable(write, 2, c.payload, "vault_id");
    // A page without its own address takes its relative path, and without either its entity id. A
    // payload with only `rel_path` "notes/a.md" gives that text for both columns; one with neither
    // gives the entity id for both.
    write.bind(3, text_or(c.payload, {"address", "rel_path"}, c.entity_id));
    write.bind(4, text_or(c.payload, {"page_type"}, "concept"));
    write.bind(5, text_or(c.payload, {"title"}, c.entity_id));
    write.bind(6, text_or(c.payload, {"rel_path"}, c.entity_id));
    write.bind(7, content);
    bind_nullable(write, 8, c.payload, "summary");
    // Counted from the content written here; a count sent in the payload is not read.
    write.bind(9, static_cast<int64_t>(page_record::word_count(content)));
    write.bind(10, text_or(c.payload, {"created_device_id"}, c.device_id));
    write.bind(11, text_or(c.payload, {"created_module_id"}, "sync"));
    write.bind(12, c.now);
    write.bind(13, text_or(c.payload, {"updated_device_id"}, c.device_id));
    write.bind(14, text_or(c.payload, {"updated_module_id"}, "sync"));
    write.bind(15, static_cast<int64_t>(c.version));
    write.exec();
}

// Artifacts belong to the suite's other applications: an existing one is updated, none is
// created.
void update_artifact(const UpsertContext& c) {
    // An id with no row matches nothing, which SQLite does not treat as an error, so an event for
    // an unknown artifact ends quietly. A payload without `body` empties the stored one.
    // `sync_state` and `deleted` stay as they are, so this write does not revive a soft-deleted
    // artifact.
    SQLite::Statement write(c.db,
                            "UPDATE artifacts SET body = ?2, updated_at = ?3, version = ?4 "
                            "WHERE id = ?1");
    write.bind(1, c.entity_id);
    write.bind(2, text_or(c.payload, {"body"}, ""));
    write.bind(3, c.now);
    write.bind(4, static_cast<int64_t>(c.version));
    write.exec();
}

}  // namespace

namespace entity_writes {

// Picks the table writer for the entity type and runs it on the caller's connection. It neither
// begins nor commits a transaction, so the caller decides what is written together, and an SQLite
// failure passes through as an exception for the caller to roll back.
void upsert(SQLite::Database& db, const std::string& entity_type, const std::string& entity_id,
            const Json& payload, std::int64_t version, const std::string& device_id,
            const std::string& now) {
    const std::optional<SyncEntity> entity = sync_entity_of(entity_type);
    if (!entity) {
        return;  // other entity types write nothing here
    }
    const UpsertContext context{db, entity_id, payload, version, device_id, now};
    // There is no default branch: an entity added to SyncEntity without a case here would write
    // nothing and report nothing.
    switch (*entity) {
        case SyncEntity::workflow_definition:
            upsert_workflow_definition(context);
            break;
        case SyncEntity::vault:
            upsert_vault(context);
            break;
        case SyncEntity::vault_page:
            upsert_vault_page(context);
            break;
        case SyncEntity::artifact:
            update_artifact(context);
            break;
    }
}

// Marks the row instead of removing it, for the same entity types as upsert, artifacts included. A
// missing row is not created, so a delete that arrives before its entity leaves no trace and a
// later upsert still inserts the row. Version and `sync_state` are left alone. As in upsert, the
// transaction is the caller's.
void soft_delete(SQLite::Database& db, const std::string& entity_type, const std::string& entity_id,
                 const std::string& now) {
    const std::optional<SyncEntity> entity = sync_entity_of(entity_type);
    if (!entity) {
        return;
    }
    // A table name cannot be a bound parameter in SQLite, so it is joined into the text. It is
    // looked up from the recognised entity, not copied from `entity_type`; the id and time stay
    // bound.
    SQLite::Statement write(db, std::string("UPDATE ") + table_of(*entity) +
                                    " SET deleted = 1, updated_at = ?2 WHERE id = ?1");
    write.bind(1, entity_id);
    write.bind(2, now);
    write.exec();
}

// Records both version numbers but only the remote payload; the local one is stored as NULL. No
// earlier conflict is looked up: each call tries to add a row under a fresh id, even for an entity
// that already has an open one.
void insert_conflict(SQLite::Database& db, const Conflict& conflict, const std::string& now) {
    SQLite::Statement insert(
        db,
        "INSERT INTO sync_conflicts (id, user_id, entity_type, entity_id, local_version, "
        "remote_version, local_payload_json, remote_payload_json, conflict_type, status, "
        "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL, ?7, 'modify_modify', 'open', ?8)");
    insert.bind(1, uuid::v4());
    insert.bind(2, conflict.user_id);
    insert.bind(3, conflict.entity_type);
    insert.bind(4, conflict.entity_id);
    insert.bind(5, static_cast<int64_t>(conflict.local_version));
    insert.bind(6, static_cast<int64_t>(conflict.remote_version));
    insert.bind(7, json_text::column_text(conflict.remote_payload));
    insert.bind(8, now);
    insert.exec();
}

}  // namespace entity_writes

// Each on a connection and transaction of its own. IMMEDIATE takes the write lock at the
// start, so a busy database is waited for within the busy time-out.

void SyncEngine::_apply_upsert(const std::string& entity_type, const std::string& entity_id,
                               const Json& payload, std::int64_t version) const {
    // Taken before the lock is requested, so after a wait on a busy database `updated_at` shows
    // when the apply began, not when it committed.
    const std::string now = timestamp::utc_now();
    SQLite::Database db = store_->connect();
    // Declared after the connection and so destroyed before it: if the upsert throws, the rollback
    // runs while the connection is still open.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    entity_writes::upsert(db, entity_type, entity_id, payload, version, device_id_, now);
    transaction.commit();
}

// The payload is ignored, since a soft delete needs only the id. The parameter list otherwise
// matches _apply_upsert without the version.
void SyncEngine::_apply_delete(const std::string& entity_type, const std::string& entity_id,
                               const Json& /*payload*/) const {
    const std::string now = timestamp::utc_now();
    SQLite::Database db = store_->connect();
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    entity_writes::soft_delete(db, entity_type, entity_id, now);
    transaction.commit();
}

// Needs no explicit transaction: the single INSERT commits by itself, and fails as a whole.
void SyncEngine::_create_conflict(const std::string& entity_type, const std::string& entity_id,
                                  std::int64_t local_version, std::int64_t remote_version,
                                  const Json& remote_payload) const {
    const std::string now = timestamp::utc_now();
    SQLite::Database db = store_->connect();
    // The braces fill Conflict by position. The two versions have the same type, so swapping them
    // would still compile and record them the wrong way round.
    entity_writes::insert_conflict(
        db, {user_id_, entity_type, entity_id, local_version, remote_version, remote_payload}, now);
}

}  // namespace orva
