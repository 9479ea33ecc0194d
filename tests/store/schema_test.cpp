// What the two migration files leave behind in a new database.

#include <string>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "store/db_connection.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

namespace orva {
namespace {

// Checks properties of the finished schema that other code leans on: references are not enforced,
// event ids may be absent but not repeated, and the journal mode stays at rollback. SetUp migrates
// an empty directory and keeps the database path from the report. The tests then query that file,
// or open it with the store's own connection settings where those matter.
class Schema : public testing::Test {
protected:
    void SetUp() override { db_path = ensure_migrated(dir.path())["db_path"].get<std::string>(); }

    test::TempDir dir;
    std::filesystem::path db_path;
};

TEST_F(Schema, NoTableDeclaresAForeignKey) {
    for (const std::string& table : test::table_names(db_path)) {
        EXPECT_EQ(test::query_rows(db_path, "PRAGMA foreign_key_list(" + table + ")"),
                  Json::array())
            << table;
    }
}

TEST_F(Schema, RowsNamingAbsentRowsAreWrittenWithEnforcementOn) {
    SQLite::Database db = open_connection(db_path, store_busy_timeout);
    // SQLite sets enforcement per connection. Were it off here, the inserts below would succeed
    // even with foreign keys declared and prove nothing.
    ASSERT_EQ(db.execAndGet("PRAGMA foreign_keys").getInt(), 1);
    db.exec(
        "INSERT INTO messages (id, conversation_id, role, content) "
        "VALUES ('m1', 'no-such-conversation', 'user', 'hi')");
    db.exec(
        "INSERT INTO workflow_executions (id, name, workflow_definition_id) "
        "VALUES ('e1', 'run', 'no-such-definition')");
    db.exec(
        "INSERT INTO vaults (id, vault_type, project_id) "
        "VALUES ('v1', 'project', 'no-such-project')");
    db.exec(
        "INSERT INTO vault_pages (id, vault_id, rel_path) "
        "VALUES ('p1', 'no-such-vault', 'a.md')");
    // The earlier inserts need no check of their own, as exec throws when a statement fails.
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM vault_pages").getInt(), 1);
}

TEST_F(Schema, EventIdsAreUniqueOnlyAmongRowsThatHaveOne) {
    SQLite::Database db = open_connection(db_path, store_busy_timeout);
    // A unique index in SQLite treats NULLs as different from each other, so rows without an
    // event_id never collide.
    for (int i = 0; i < 3; ++i) {
        db.exec(
            "INSERT INTO sync_events (user_id, event_type, entity_type, entity_id, "
            "payload_json, created_at, pushed) VALUES ('local', 'upsert', 'project', "
            "'x', '{}', 't', 0)");
    }
    db.exec("INSERT OR IGNORE INTO sync_events (event_id, payload_json) VALUES ('e', 'first')");
    db.exec("INSERT OR IGNORE INTO sync_events (event_id, payload_json) VALUES ('e', 'second')");

    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM sync_events WHERE event_id IS NULL").getInt(), 3);
    EXPECT_EQ(
        db.execAndGet("SELECT payload_json FROM sync_events WHERE event_id = 'e'").getString(),
        "first");
    // Three rows without an event id and the first 'e' make four; the ignored insert added no row.
    EXPECT_EQ(db.execAndGet("SELECT max(id) FROM sync_events").getInt(), 4);
}

TEST_F(Schema, TheFileKeepsTheRollbackJournal) {
    // Write-ahead mode is stored in the database file, so a new connection would report it if a
    // migration had switched it on.
    EXPECT_EQ(test::query_rows(db_path, "PRAGMA journal_mode"),
              Json::parse(R"([{"journal_mode": "delete"}])"));
}

}  // namespace
}  // namespace orva
