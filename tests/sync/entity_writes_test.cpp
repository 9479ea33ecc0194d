// What applied remote events write to the four entity tables.

#include <gtest/gtest.h>

#include "tests/sync/sync_fixture.h"

namespace orva::test {
namespace {

using EntityWritesTest = SyncFixture;

// The payload goes in as a nested object, whereas the convergence tests send it as JSON text; a
// pull has to take both forms.
Json event(const std::string& event_id, const std::string& type, const std::string& id,
           const Json& payload, std::int64_t version = 1, const std::string& operation = "upsert") {
    return {{"event_id", event_id}, {"event_type", operation},   {"entity_type", type},
            {"entity_id", id},      {"entity_version", version}, {"payload_json", payload}};
}

// Compared as a whole object, so a wrong count or an unexpected member in the reply fails the test
// too.
const Json applied_one = {{"status", "ok"}, {"applied", 1}, {"conflicts", 0}, {"total", 1}};

// The stored row starts deleted, with a description the payload lacks. Applying version 2 over
// version 1 clears the description and revives the row, so fields are not merged; only created_at
// is carried over from the old row.
TEST_F(EntityWritesTest, AWorkflowDefinitionIsReplacedWholeAndKeepsItsCreationTime) {
    exec(
        "INSERT INTO workflow_definitions (id, name, description, version, created_at, "
        "sync_state, deleted) VALUES ('w1', 'old', 'gone', 1, '2020-01-01T00:00:00', 'local', 1)");
    const Json payload = {{"project_id", "proj"},
                          {"name", "Build"},
                          {"workflow_json", "{\"steps\": [\"\xc3\xa9\"]}"},
                          {"created_module_id", "orva_weavery"}};
    ASSERT_EQ(pull({event("e1", "workflow_definitions", "w1", payload, 2)}), applied_one);
    const Json row = rows("SELECT * FROM workflow_definitions")[0];
    EXPECT_EQ(row["user_id"], "local");
    EXPECT_EQ(row["project_id"], "proj");
    EXPECT_EQ(row["name"], "Build");
    EXPECT_TRUE(row["description"].is_null());
    // The document must come back as the same text, with the accented letter still in its UTF-8
    // bytes and not turned into an escape.
    EXPECT_EQ(row["workflow_json"], "{\"steps\": [\"\xc3\xa9\"]}");
    EXPECT_EQ(row["version"], 2);
    EXPECT_EQ(row["created_device_id"], "dev-A");
    EXPECT_EQ(row["created_module_id"], "orva_weavery");
    EXPECT_EQ(row["created_at"], "2020-01-01T00:00:00");
    // Timestamps are compared as text here, which works because they begin with the year. A null
    // would make the conversion to a string throw.
    EXPECT_GT(row["updated_at"].get<std::string>(), "2020");
    EXPECT_EQ(row["sync_state"], "synced");
    EXPECT_EQ(row["deleted"], 0);
}

TEST_F(EntityWritesTest, WorkflowDocumentsFallBackToAnEmptyObject) {
    struct Case {
        Json payload;
        const char* document;
        const char* name;
    };
    // An empty payload and unreadable text both give "{}". An object is stored as its JSON text,
    // and "workflow_json" is preferred to "workflow" when both are present. A missing name becomes
    // "workflow", and the number 7 is kept as the text "7".
    const Case cases[] = {
        {Json::object(), "{}", "workflow"},
        {{{"workflow", {{"a", 1}}}, {"name", 7}}, "{\"a\": 1}", "7"},
        {{{"workflow_json", "not json"}}, "{}", "workflow"},
        {{{"workflow_json", {{"b", true}}}, {"workflow", {{"a", 1}}}}, "{\"b\": true}", "workflow"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case its own row and event id, w1 with ew1 up to w4 with ew4, so
        // no case meets a row or an event left by an earlier one.
        const std::string id = "w" + std::to_string(++n);
        ASSERT_EQ(pull({event("e" + id, "workflow_definition", id, c.payload)}), applied_one);
        const Json row = rows(
            "SELECT workflow_json, name, created_at FROM workflow_definitions "
            "WHERE id = ?1",
            {id})[0];
        EXPECT_EQ(row["workflow_json"], c.document) << c.payload;
        EXPECT_EQ(row["name"], c.name) << c.payload;
        EXPECT_FALSE(row["created_at"].is_null());
    }
}

// The payload carries nothing but root_path. The other fields therefore take their defaults
// instead of the old values: the name turns from "Old" into "ORVA Vault" and archived goes from 1
// back to 0, while created_at survives.
TEST_F(EntityWritesTest, AVaultIsReplacedWholeAndItsVersionCountsAsOne) {
    exec(
        "INSERT INTO vaults (id, name, root_path, created_at, archived) "
        "VALUES ('v1', 'Old', '/old', '2020-01-01T00:00:00', 1)");
    // Version 1 equals the local version of an existing vault: applied.
    ASSERT_EQ(pull({event("e1", "vault", "v1", Json{{"root_path", "/r"}}, 1)}), applied_one);
    const Json row = rows("SELECT * FROM vaults")[0];
    EXPECT_EQ(row["vault_type"], "global");
    EXPECT_TRUE(row["project_id"].is_null());
    EXPECT_EQ(row["name"], "ORVA Vault");
    EXPECT_EQ(row["root_path"], "/r");
    EXPECT_EQ(row["created_device_id"], "dev-A");
    EXPECT_EQ(row["created_module_id"], "sync");
    EXPECT_EQ(row["created_at"], "2020-01-01T00:00:00");
    EXPECT_EQ(row["sync_state"], "synced");
    EXPECT_EQ(row["archived"], 0);
    EXPECT_EQ(row["user_id"], "local");
}

TEST_F(EntityWritesTest, AVaultPageTakesItsFieldsWithTheirFallBacks) {
    // The content literal is split after \x83 because a hex escape takes in every hex digit that
    // follows, and the "f" of "four" is one.
    const Json payload = {{"vault_id", "v1"},
                          {"rel_path", "notes/a.md"},
                          {"content",
                           "one  two\nthree\xe2\x80\x83"
                           "four"},
                          {"summary", "S"},
                          {"created_device_id", "dev-B"},
                          {"updated_module_id", "orva_vault"}};
    ASSERT_EQ(pull({event("e1", "vault_pages", "p1", payload, 4)}), applied_one);
    const Json row = rows("SELECT * FROM vault_pages")[0];
    EXPECT_EQ(row["vault_id"], "v1");
    // With no address in the payload the relative path stands in for it, and below the entity id
    // stands in for the missing title.
    EXPECT_EQ(row["address"], "notes/a.md");
    EXPECT_EQ(row["page_type"], "concept");
    EXPECT_EQ(row["title"], "p1");
    EXPECT_EQ(row["rel_path"], "notes/a.md");
    EXPECT_TRUE(row["frontmatter_json"].is_null());
    EXPECT_EQ(row["summary"], "S");
    // U+2003 is white space too.
    EXPECT_EQ(row["word_count"], 4);
    EXPECT_EQ(row["created_device_id"], "dev-B");
    EXPECT_EQ(row["created_module_id"], "sync");
    EXPECT_TRUE(row["created_conversation_id"].is_null());
    // The payload names dev-B as creator but no updating device, so the two columns are filled
    // independently and end up different.
    EXPECT_EQ(row["updated_device_id"], "dev-A");
    EXPECT_EQ(row["updated_module_id"], "orva_vault");
    // A new row has no earlier creation time to keep, so both columns must hold the same moment.
    EXPECT_EQ(row["created_at"], row["updated_at"]);
    EXPECT_EQ(row["version"], 4);
    EXPECT_EQ(row["sync_state"], "synced");
    EXPECT_EQ(row["deleted"], 0);
}

// With no row to update, the event still counts as applied and is queued, but no artifact appears.
// Once the row exists, a later event changes it in place.
TEST_F(EntityWritesTest, AnArtifactIsUpdatedButNeverCreated) {
    ASSERT_EQ(pull({event("e1", "artifact", "a1", Json{{"body", "x"}}, 2)}), applied_one);
    EXPECT_TRUE(rows("SELECT id FROM artifacts").empty());
    EXPECT_EQ(queue().size(), 1u);

    exec("INSERT INTO artifacts (id, title, body, version) VALUES ('a1', 'Kept', 'old', 1)");
    // The payload has no title and "Kept" stays, unlike in the tables whose rows are replaced
    // whole. A body that is an object is stored as its JSON text.
    ASSERT_EQ(pull({event("e2", "artifacts", "a1", Json{{"body", {{"k", 1}}}}, 3)}), applied_one);
    const Json row = rows("SELECT title, body, version, updated_at FROM artifacts")[0];
    EXPECT_EQ(row["title"], "Kept");
    EXPECT_EQ(row["body"], "{\"k\": 1}");
    EXPECT_EQ(row["version"], 3);
    EXPECT_FALSE(row["updated_at"].is_null());
}

// The deletes carry the same versions as the stored rows, 3 and 2, and are applied without a
// conflict. The rows stay, with their other fields intact and only marked as deleted.
TEST_F(EntityWritesTest, ADeleteIsSoftAndKeepsTheVersion) {
    exec("INSERT INTO vault_pages (id, title, version, deleted) VALUES ('p1', 'T', 3, 0)");
    exec("INSERT INTO workflow_definitions (id, name, version) VALUES ('w1', 'W', 2)");
    // "tombstone" has the same effect as "delete". The third event deletes a vault that does not
    // exist: it still counts as applied but must not create a row.
    const Json events = {event("e1", "vault_page", "p1", Json::object(), 3, "delete"),
                         event("e2", "workflow_definition", "w1", Json::object(), 2, "tombstone"),
                         event("e3", "vault", "missing", Json::object(), 1, "delete")};
    EXPECT_EQ(pull(events),
              (Json{{"status", "ok"}, {"applied", 3}, {"conflicts", 0}, {"total", 3}}));
    EXPECT_EQ(rows("SELECT title, version, deleted FROM vault_pages")[0],
              (Json{{"title", "T"}, {"version", 3}, {"deleted", 1}}));
    EXPECT_EQ(rows("SELECT deleted FROM workflow_definitions")[0]["deleted"], 1);
    EXPECT_FALSE(rows("SELECT updated_at FROM vault_pages")[0]["updated_at"].is_null());
    EXPECT_TRUE(rows("SELECT id FROM vaults").empty());
    for (const Json& row : queue()) {
        EXPECT_EQ(row["applied"], 1);
    }
}

// Type names are case-sensitive: "Vault" is not "vault", so it writes no row. A project has no
// writer here either, even for a delete, yet both events count as applied and stay in the queue.
TEST_F(EntityWritesTest, OtherEntityTypesWriteNothingButAreKept) {
    const Json events = {event("e1", "project", "x", Json{{"deleted", true}}, 1, "delete"),
                         event("e2", "Vault", "v1", Json{{"name", "N"}})};
    EXPECT_EQ(pull(events),
              (Json{{"status", "ok"}, {"applied", 2}, {"conflicts", 0}, {"total", 2}}));
    for (const char* table : {"projects", "vaults", "vault_pages", "workflow_definitions"}) {
        EXPECT_TRUE(rows(std::string("SELECT * FROM ") + table).empty()) << table;
    }
    EXPECT_EQ(queue().size(), 2u);
}

TEST_F(EntityWritesTest, AnEventWhoseQueueRowFailsLeavesNothingBehind) {
    // The trigger lets the entity write go ahead and makes only the queue insert fail, which shows
    // whether the two are undone together.
    exec(
        "CREATE TRIGGER refuse_events BEFORE INSERT ON sync_events "
        "BEGIN SELECT RAISE(ABORT, 'queue refused'); END");
    const Json events = {event("e1", "vault_page", "p1", Json{{"title", "T"}}, 1)};
    // The failed event is counted under conflicts, and the pull still returns its normal reply
    // instead of throwing.
    EXPECT_EQ(pull(events),
              (Json{{"status", "ok"}, {"applied", 0}, {"conflicts", 1}, {"total", 1}}));
    EXPECT_TRUE(rows("SELECT id FROM vault_pages").empty());
    exec("DROP TRIGGER refuse_events");
    // The same event id is accepted now, so the failed attempt left nothing that would mark the
    // event as already seen.
    EXPECT_EQ(pull(events), applied_one);
    EXPECT_EQ(rows("SELECT title FROM vault_pages")[0]["title"], "T");
}

}  // namespace
}  // namespace orva::test
