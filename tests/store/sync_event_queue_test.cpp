// The local sync event queue and the entity-version lookup in a real shared database.

#include <gtest/gtest.h>

#include "orva_core/unicode.h"
#include "tests/store/temp_store.h"

namespace orva {
namespace {

using test::TempStore;

// Drives the sync event queue through the store and then reads the rows back over a separate
// connection, so the tests see what is really in the file. An event starts unpushed and unapplied;
// sending, failed attempts and applying each change their own columns of its row. Enqueuing
// returns the row id, which later calls use as the handle, while lookup and applying go by event
// id. Tests that insert rows with exec() or raw() call store() first, because constructing the
// store is what creates the tables.
class SyncEventQueue : public TempStore {
protected:
    // Returns the new row's id, or 0 if the event id is already queued. The entity id is derived
    // from the event id: "a" gives "page-a".
    std::int64_t enqueue(const std::string& event_id, const std::string& user_id = "local",
                         Json payload = Json{{"n", 1}}) {
        SyncEventInput input;
        input.user_id = user_id;
        input.event_id = event_id;
        input.event_type = "upsert";
        input.entity_type = "vault_page";
        input.entity_id = "page-" + event_id;
        input.payload = std::move(payload);
        return store().enqueue_sync_event(input);
    }

    // rows() binds text only, so the id is passed as a string and SQLite converts it for the
    // comparison with the integer column. at(0) throws if there is no such row.
    Json event(std::int64_t row_id) {
        return rows("SELECT * FROM sync_events WHERE id = ?1", {std::to_string(row_id)}).at(0);
    }
};

TEST_F(SyncEventQueue, EnqueueWritesAFreshRow) {
    write_device_id("dev-1");
    SyncEventInput input;
    input.user_id = "local";
    input.event_id = "e1";
    input.event_type = "delete";
    input.entity_type = "vault";
    input.entity_id = "v1";
    input.payload = Json{{"name", "Köln"}};
    input.entity_version = 4;
    input.parent_event_id = "e0";
    const std::int64_t handle = store().enqueue_sync_event(input);
    ASSERT_GT(handle, 0);

    const Json row = event(handle);
    // The payload is compared as text, which pins the space after the colon and the unescaped "ö".
    EXPECT_EQ(row["payload_json"], "{\"name\": \"Köln\"}");
    EXPECT_EQ(row["event_type"], "delete");
    EXPECT_EQ(row["entity_id"], "v1");
    EXPECT_EQ(row["pushed"], 0);
    EXPECT_EQ(row["source_device_id"], "dev-1");
    EXPECT_EQ(row["parent_event_id"], "e0");
    EXPECT_EQ(row["retry_count"], 0);
    EXPECT_TRUE(row["last_error"].is_null());
    EXPECT_EQ(row["applied"], 0);
    EXPECT_TRUE(row["applied_at"].is_null());
    EXPECT_EQ(row["entity_version"], 4);
    EXPECT_FALSE(row["created_at"].get<std::string>().empty());
}

TEST_F(SyncEventQueue, SourceDeviceFallsBackToThisDevice) {
    SyncEventInput input;
    input.user_id = "local";
    input.event_id = "no-token";
    // An empty source device counts as not given. With no token file either, the placeholder
    // "unknown-device" is stored.
    input.source_device_id = "";
    EXPECT_EQ(event(store().enqueue_sync_event(input))["source_device_id"], "unknown-device");

    // The file is written after the store was constructed, and the same store picks it up, so the
    // device id must be looked up at enqueue time and not kept from construction.
    write_device_id("dev-2");
    input.event_id = "with-token";
    EXPECT_EQ(event(store().enqueue_sync_event(input))["source_device_id"], "dev-2");
    input.event_id = "given";
    input.source_device_id = "other-device";
    EXPECT_EQ(event(store().enqueue_sync_event(input))["source_device_id"], "other-device");
}

TEST_F(SyncEventQueue, KnownEventIdIsIgnoredAndLeavesTheRowAlone) {
    const std::int64_t first = enqueue("dup", "local", Json{{"v", "first"}});
    store().increment_sync_event_retry(first, "offline");
    // The second enqueue must neither replace the payload nor reset the retry count set just
    // above.
    EXPECT_EQ(enqueue("dup", "local", Json{{"v", "second"}}), 0);

    const Json row = event(first);
    EXPECT_EQ(row["payload_json"], "{\"v\": \"first\"}");
    EXPECT_EQ(row["retry_count"], 1);
    EXPECT_EQ(rows("SELECT id FROM sync_events").size(), 1u);
    EXPECT_GT(enqueue("other"), first);
}

TEST_F(SyncEventQueue, RowsWithoutEventIdCoexist) {
    store();
    // Neither insert gives an event id, so both rows hold NULL there. SQLite treats NULLs as
    // distinct in a unique index, which lets them coexist.
    exec("INSERT INTO sync_events (user_id, event_type) VALUES ('local', 'a')");
    exec("INSERT INTO sync_events (user_id, event_type) VALUES ('local', 'b')");
    EXPECT_GT(enqueue("e"), 0);
    EXPECT_EQ(rows("SELECT id FROM sync_events").size(), 3u);
}

TEST_F(SyncEventQueue, LookupByEventId) {
    const std::int64_t handle = enqueue("find-me");
    const Json found = store().get_sync_event_by_event_id(std::string("find-me"));
    ASSERT_TRUE(found.is_object());
    EXPECT_EQ(found["id"], handle);
    EXPECT_EQ(found.size(), 16u);  // every column of the row
    EXPECT_TRUE(store().get_sync_event_by_event_id(std::string("absent")).is_null());
    EXPECT_TRUE(store().get_sync_event_by_event_id(std::string()).is_null());
    EXPECT_TRUE(store().get_sync_event_by_event_id(std::nullopt).is_null());
}

TEST_F(SyncEventQueue, EmptyEventIdNeedsNoDatabase) {
    store();
    // With the file gone, a call that opened the database would either fail or create it anew. The
    // last check rules out the second; the id " " counts as empty once trimmed.
    std::filesystem::remove(dir / "data" / "orva_shared.db");
    EXPECT_TRUE(store().get_sync_event_by_event_id(std::string()).is_null());
    store().mark_sync_event_applied(std::string());
    EXPECT_EQ(store().get_entity_version(std::string("vault"), std::string(" ")), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "orva_shared.db"));
}

TEST_F(SyncEventQueue, PendingEventsOfOneUserOldestFirst) {
    const std::int64_t a = enqueue("a");
    enqueue("other-user", "someone-else");
    const std::int64_t sent = enqueue("sent");
    const std::int64_t b = enqueue("b");
    store().mark_sync_event_sent(sent);
    store().mark_sync_event_sent(999999);  // no such row: nothing happens

    // Of the four events, one belongs to another user and one is already pushed, which leaves a
    // and b in the order of their ids.
    const Json pending = store().list_pending_sync_events("local");
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]["id"], a);
    EXPECT_EQ(pending[1]["id"], b);
    EXPECT_EQ(pending[0]["event_id"], "a");
    EXPECT_EQ(event(sent)["pushed"], 1);
}

TEST_F(SyncEventQueue, PendingEventsAreLimited) {
    store();
    SQLite::Database db = raw();
    SQLite::Statement insert(db, "INSERT INTO sync_events (user_id, pushed) VALUES ('local', 0)");
    // 105 rows are five more than the default limit of 100, so the first check below can tell a
    // limited list from a full one.
    for (int i = 0; i < 105; ++i) {
        insert.exec();
        // A finished statement has to be reset before it can run again.
        insert.reset();
    }
    EXPECT_EQ(store().list_pending_sync_events("local").size(), 100u);
    EXPECT_EQ(store().list_pending_sync_events("local", 7).size(), 7u);
    // A negative limit means no limit, as in SQLite's LIMIT, while 0 gives an empty list.
    EXPECT_EQ(store().list_pending_sync_events("local", -1).size(), 105u);
    EXPECT_TRUE(store().list_pending_sync_events("local", 0).empty());
}

TEST_F(SyncEventQueue, FailedAttemptsAreCountedAndTheErrorCut) {
    const std::int64_t handle = enqueue("retry");
    // The text has 5000 code points in 7500 bytes. The limit counts code points: 2000 of them are
    // 1000 pairs, or 3000 bytes. A cut at 2000 bytes would leave only 1333 code points and fail
    // the length check.
    std::string long_error;
    for (int i = 0; i < 2500; ++i) {
        long_error += "é!";  // two code points, three bytes
    }
    store().increment_sync_event_retry(handle, long_error);
    store().increment_sync_event_retry(handle, "second failure");
    Json row = event(handle);
    EXPECT_EQ(row["retry_count"], 2);
    EXPECT_EQ(row["last_error"], "second failure");
    EXPECT_EQ(row["pushed"], 0);

    // In SQL, NULL + 1 is NULL, so the update has to count a missing retry_count as 0 to arrive at
    // 1.
    exec("UPDATE sync_events SET retry_count = NULL WHERE id = ?1", {std::to_string(handle)});
    store().increment_sync_event_retry(handle, long_error);
    row = event(handle);
    EXPECT_EQ(row["retry_count"], 1);
    EXPECT_EQ(unicode::length(row["last_error"].get<std::string>()), 2000u);
    EXPECT_EQ(row["last_error"], unicode::cut(long_error, 2000));
}

TEST_F(SyncEventQueue, MarkApplied) {
    const std::int64_t handle = enqueue("remote");
    const std::int64_t untouched = enqueue("local-only");
    store().mark_sync_event_applied(std::string("remote"));
    // An empty event id matches nothing, and the other event must stay unapplied.
    store().mark_sync_event_applied(std::string());
    EXPECT_EQ(event(handle)["applied"], 1);
    EXPECT_FALSE(event(handle)["applied_at"].get<std::string>().empty());
    EXPECT_EQ(event(untouched)["applied"], 0);
    EXPECT_TRUE(event(untouched)["applied_at"].is_null());
}

TEST_F(SyncEventQueue, EntityVersions) {
    store();
    // Vaults are given no version here: one that exists counts as version 1, even when deleted,
    // and a missing one as 0. Pages and artifacts report their version column, with NULL read as
    // 0; the deleted flag of a9 does not hide its 9.
    exec("INSERT INTO vaults (id, deleted) VALUES ('v1', 0), ('v-deleted', 1)");
    exec("INSERT INTO vault_pages (id, version) VALUES ('p3', 3), ('p-null', NULL)");
    exec("INSERT INTO artifacts (id, version, deleted) VALUES ('a9', 9, 1)");
    WorkflowDefinitionInput definition;
    definition.definition_id = "w4";
    definition.name = "w";
    definition.version = 4;
    store().upsert_workflow_definition(definition);

    struct Case {
        std::optional<std::string> type;
        std::optional<std::string> id;
        std::int64_t version;
    };
    // Types are accepted in singular and plural and are trimmed like ids, so "  vault_page\t" with
    // " p3 " finds p3 and gives 3. Case matters: "Vault" is an unknown type, and unknown types
    // give 0, as do empty or absent values.
    const Case cases[] = {
        {"vault", "v1", 1},
        {"vaults", "v-deleted", 1},
        {"vault", "missing", 0},
        {"vault_page", "p3", 3},
        {"vault_pages", "p-null", 0},
        {"artifact", "a9", 9},
        {"artifacts", "missing", 0},
        {"workflow_definition", "w4", 4},
        {"workflow_definitions", "w4", 4},
        {"  vault_page\t", " p3 ", 3},
        {"Vault", "v1", 0},
        {"project", "v1", 0},
        {"vault", "", 0},
        {"vault", std::nullopt, 0},
        {std::nullopt, "v1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store().get_entity_version(c.type, c.id), c.version)
            << c.type.value_or("<none>") << " " << c.id.value_or("<none>");
    }
}

TEST_F(SyncEventQueue, MissingTableReachesTheCaller) {
    store();
    // The table is dropped after the store was constructed, so its set-up does not bring the table
    // back. Database errors must be thrown on, not turned into 0 or an empty list.
    exec("DROP TABLE sync_events");
    EXPECT_THROW(enqueue("e"), std::exception);
    EXPECT_THROW(store().list_pending_sync_events("local"), std::exception);
    EXPECT_THROW(store().mark_sync_event_sent(1), std::exception);
}

}  // namespace
}  // namespace orva
