// The one-time import of the previous layout, from old files that the tests write: good ones,
// damaged ones, foreign ones and ones of the wrong kind.

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_core/json_text.h"
#include "store/legacy_import.h"
#include "store/project_uid.h"
#include "tests/store/temp_store.h"
#include "tests/support/manual_clock.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

// Each test plants old files in a temporary directory, runs the import and compares three things:
// the returned report, the rows of the shared database and `data/migration_state.json`. SetUp runs
// the migrations first, because without the shared database the import skips. The state file links
// one run to the next: once it holds a flag that counts as true, a further run is skipped. Opening
// the store with `store()` runs the import too and sets that flag, so a test that has opened the
// store or imported before calls `forget_import()` to make the next `import()` do its work.
class LegacyImport : public test::TempStore {
protected:
    // The shared database with its schema, and nothing imported yet.
    void SetUp() override { ensure_migrated(dir.path()); }

    // An old SQLite file of the previous layout, built by `script`.
    void old_db(const std::string& name, const std::string& script) {
        test::exec_sql(dir / name, script);
    }

    // Runs without a clock argument, so times filled in here are not predictable; a test that
    // compares such times passes a manual clock itself.
    Json import() { return import_legacy_if_needed(dir.path()); }

    Json state() { return json_text::read_file(dir / "data" / "migration_state.json"); }

    // Removing a file that does not exist is no error, so this may be called before any import has
    // run.
    void forget_import() { std::filesystem::remove(dir / "data" / "migration_state.json"); }

    // The name is joined into the SQL text, so pass a plain table name. All rows are fetched just
    // to be counted, which is fine for the few rows here.
    std::size_t count(const std::string& table) { return rows("SELECT * FROM " + table).size(); }

    // The whole report of a run that went through. Tests compare it with ==, so an additional or
    // missing key fails them as well as a wrong number.
    static Json counts(int projects, int conversations, int messages, int sync_events,
                       int modules) {
        return Json{{"projects", projects}, {"conversations", conversations},
                    {"messages", messages}, {"sync_events", sync_events},
                    {"modules", modules},   {"status", "ok"}};
    }
};

// The rows cover the gaps an old file may have: conversation 2 has neither title nor time,
// conversation 3 has an empty title, message 7 has no content and no time, and message 50 belongs
// to conversation 99, which is not in the file. A full import gives 3 conversations and 3
// messages.
const char* const good_conversations =
    "CREATE TABLE conversations (id INTEGER PRIMARY KEY, title TEXT, created_at TEXT);"
    "CREATE TABLE messages (id INTEGER PRIMARY KEY, conversation_id INTEGER, role TEXT,"
    "  content TEXT, created_at TEXT);"
    "INSERT INTO conversations VALUES (1, 'Plans', '2024-01-02T03:04:05');"
    "INSERT INTO conversations VALUES (2, NULL, NULL);"
    "INSERT INTO conversations VALUES (3, '', '2024-02-01T00:00:00');"
    "INSERT INTO messages VALUES (42, 1, 'user', 'hello', '2024-01-02T03:04:06');"
    "INSERT INTO messages VALUES (7, 1, 'assistant', NULL, NULL);"
    "INSERT INTO messages VALUES (50, 99, 'user', 'orphan', '2024-03-01T00:00:00');";

TEST_F(LegacyImport, NewInstallationRecordsAnEmptyImportOnce) {
    // With no old files at all the run still counts as done and saves its flag, so old files that
    // turn up later are not picked up.
    EXPECT_EQ(import(), counts(0, 0, 0, 0, 0));
    const Json saved = state();
    EXPECT_EQ(saved["legacy_import_v1"], true);
    EXPECT_TRUE(saved["legacy_import_at"].is_string());

    EXPECT_EQ(import(), (Json{{"status", "skipped"}, {"reason", "already_imported"}}));
}

TEST_F(LegacyImport, WithoutADatabaseNothingIsWritten) {
    // This directory is not migrated, unlike `dir`, so it has no shared database.
    test::TempDir other;
    EXPECT_EQ(import_legacy_if_needed(other.path()),
              (Json{{"status", "skipped"}, {"reason", "no_db"}}));
    // A flag saved now would make the run after the database is created skip the old files for
    // good.
    EXPECT_FALSE(std::filesystem::exists(other / "data" / "migration_state.json"));
    EXPECT_FALSE(std::filesystem::exists(other / "data" / "orva_shared.db"));
}

TEST_F(LegacyImport, TheFlagCountsByTheFallBackRule) {
    // The first member is raw JSON for the flag, the second whether it counts as done. Empty and
    // zero values count as not done, while any non-empty list or string counts as done: `[0]`
    // holds a zero but has one element, so it skips.
    const std::pair<std::string, bool> cases[] = {
        {"true", true}, {"1", true},     {"\"yes\"", true}, {"[0]", true}, {"false", false},
        {"0", false},   {"\"\"", false}, {"null", false},   {"[]", false}};
    for (const auto& [flag, done] : cases) {
        // Written anew for each case, since a run that imports leaves the flag at true and would
        // make the next case skip.
        test::write_file(dir / "data" / "migration_state.json",
                         "{\"other\": 5, \"legacy_import_v1\": " + flag + "}");
        const Json report = import();
        EXPECT_EQ(report["status"], done ? "skipped" : "ok") << flag;
        if (!done) {
            // The import adds its own keys to the object it finds in the state file and does not
            // replace the file's content.
            EXPECT_EQ(state()["other"], 5) << "other keys stay";
            EXPECT_EQ(state()["legacy_import_v1"], true);
        }
    }
}

TEST_F(LegacyImport, Projects) {
    // The folder as the store registers it, in the platform's form, is the one the old file
    // names: its row is kept.
    const std::string kept = test::in_platform_form("/work/kept");
    // Registering goes through the store, whose own import sets the flag; hence the
    // `forget_import()` that follows.
    const std::string kept_id = store().register_project(kept)["id"];
    forget_import();
    // The changed name would be lost if the import wrote over the row of a folder that is already
    // registered.
    exec("UPDATE projects SET name = 'renamed' WHERE id = ?1", {kept_id});
    // Ten entries, of which two make new rows: alpha and beta. The entry without a path, the
    // empty, blank and null paths and the two members that are not objects are passed over; the
    // kept folder already has a row, and the second alpha finds the row of the first.
    test::write_file(dir / "projects.json",
                     R"([{"path": "/work/alpha"}, {"path": "  /work/beta/  "}, {},
                         {"path": ""}, {"path": "   "}, {"path": null}, "text", 5,
                         {"path": )" +
                         Json(kept).dump() + R"(}, {"path": "/work/alpha"}])");
    EXPECT_EQ(import()["projects"], 2);

    const Json alpha = rows("SELECT * FROM projects WHERE root_path = '/work/alpha'").at(0);
    EXPECT_EQ(alpha["id"], _uid_for_path("/work/alpha"));
    EXPECT_EQ(alpha["name"], "alpha");
    EXPECT_EQ(alpha["user_id"], "local");
    EXPECT_EQ(alpha["created_at"], alpha["updated_at"]);
    // The trimmed text is taken as it is: no normal form for the id.
    const Json beta = rows("SELECT * FROM projects WHERE root_path = '/work/beta/'").at(0);
    // The trailing slash stays part of the text that the id is made from, yet the name on the next
    // line is still the last folder's name.
    EXPECT_EQ(beta["id"], _uid_for_path("/work/beta/"));
    EXPECT_EQ(beta["name"], "beta");
    EXPECT_EQ(rows("SELECT name FROM projects WHERE id = ?1", {kept_id}).at(0)["name"], "renamed");
    // The kept folder, alpha and beta.
    EXPECT_EQ(count("projects"), 3u);
}

TEST_F(LegacyImport, ConversationsAndMessages) {
    // The old file has to be in place before the first `store()`, because that call is what
    // imports it.
    old_db("conversations.db", good_conversations);
    store();  // the store's own readiness run imports; the shared rows are what counts
    EXPECT_EQ(count("conversations"), 3u);

    // The old integer keys arrive as text, so the lookup is for '1'.
    const Json plans = rows("SELECT * FROM conversations WHERE id = '1'").at(0);
    EXPECT_EQ(plans["title"], "Plans");
    EXPECT_EQ(plans["created_at"], "2024-01-02T03:04:05");
    // The old table has no update time; the creation time serves for both columns.
    EXPECT_EQ(plans["updated_at"], "2024-01-02T03:04:05");
    EXPECT_TRUE(plans["project_id"].is_null());
    const Json untitled = rows("SELECT * FROM conversations WHERE id = '2'").at(0);
    // A NULL title and the empty one of conversation 3 get the same default.
    EXPECT_EQ(untitled["title"], "Conversation");
    EXPECT_FALSE(untitled["created_at"].get<std::string>().empty());
    EXPECT_EQ(untitled["created_at"], untitled["updated_at"]);
    EXPECT_EQ(rows("SELECT title FROM conversations WHERE id = '3'").at(0)["title"],
              "Conversation");

    // The ids are text and sort that way: legacy-msg-42, legacy-msg-50, legacy-msg-7. The last
    // element is therefore old message 7, although its number is the smallest.
    const Json messages = rows("SELECT * FROM messages ORDER BY id");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0]["id"], "legacy-msg-42");
    EXPECT_EQ(messages[0]["conversation_id"], "1");
    EXPECT_EQ(messages[0]["content"], "hello");
    EXPECT_EQ(messages[0]["version"], 1);
    EXPECT_EQ(messages[0]["deleted"], 0);
    EXPECT_EQ(messages[1]["id"], "legacy-msg-50");  // its conversation never existed
    EXPECT_TRUE(messages[2]["content"].is_null());
    // A message without a time keeps NULL, while a conversation without one is given a time.
    EXPECT_TRUE(messages[2]["created_at"].is_null());

    // Messages 42 and 7 belong to conversation 1; the orphan is stored under 99 and does not show
    // up here.
    const Json read = store().get_messages("1");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0]["created_at"].is_null());  // no time sorts first
}

// CAST lets SQLite store bytes as text without checking them. The title is `Caf` and a lone C3,
// the first half of a two-byte character; the content is `hi`, an FF byte, a newline and `ok`.
// Each bad byte becomes one U+FFFD, written EF BF BD in UTF-8, and the good bytes around it stay,
// the newline included.
TEST_F(LegacyImport, OldTextThatIsNotUtf8IsImportedReplaced) {
    old_db("conversations.db",
           "CREATE TABLE conversations (id INTEGER PRIMARY KEY, title TEXT, created_at TEXT);"
           "CREATE TABLE messages (id INTEGER PRIMARY KEY, conversation_id INTEGER, role TEXT,"
           "  content TEXT, created_at TEXT);"
           "INSERT INTO conversations VALUES (1, CAST(X'436166C3' AS TEXT), 't');"
           "INSERT INTO messages VALUES (1, 1, 'user', CAST(X'6869FF0A6F6B' AS TEXT), 't');");
    EXPECT_EQ(import()["messages"], 1);
    EXPECT_EQ(rows("SELECT title FROM conversations")[0]["title"], "Caf\xEF\xBF\xBD");
    EXPECT_EQ(rows("SELECT content FROM messages")[0]["content"], "hi\xEF\xBF\xBD\nok");
}

TEST_F(LegacyImport, TimesThatTheOldFilesDoNotBringComeFromTheImportsClock) {
    test::write_file(dir / "projects.json", R"([{"path": "/work/alpha"}])");
    old_db("conversations.db", good_conversations);
    // The table has no created_at column at all. That is what brings in the clock; a NULL in an
    // existing column would stay NULL.
    old_db("sync_cache.db",
           "CREATE TABLE sync_events (id INTEGER PRIMARY KEY, payload TEXT, event_type TEXT);"
           "INSERT INTO sync_events (payload, event_type) VALUES ('{\"a\": 1}', 'upsert');");
    test::write_file(dir / "modules_registry.json", R"({"m1": {"v": 1}})");
    const test::ManualClock clock;
    EXPECT_EQ(import_legacy_if_needed(dir.path(), clock.clock()), counts(1, 3, 3, 1, 1));

    const std::string now = "2026-03-01T09:30:00";
    EXPECT_EQ(rows("SELECT created_at FROM projects")[0]["created_at"], now);
    // Conversation 2 is the one without a time of its own; the other two keep theirs.
    EXPECT_EQ(rows("SELECT created_at FROM conversations WHERE id = '2'")[0]["created_at"], now);
    EXPECT_EQ(rows("SELECT created_at FROM sync_events")[0]["created_at"], now);
    EXPECT_EQ(rows("SELECT updated_at FROM module_registry_entries")[0]["updated_at"], now);
    // The record of the run uses the same clock as the rows.
    EXPECT_EQ(state()["legacy_import_at"], now);
}

TEST_F(LegacyImport, ExistingRowsAreNotImportedAgain) {
    old_db("conversations.db", good_conversations);
    old_db("sync_cache.db",
           "CREATE TABLE sync_events (id INTEGER PRIMARY KEY, payload TEXT, event_type TEXT);"
           "INSERT INTO sync_events (payload, event_type) VALUES ('{\"a\": 1}', 'upsert');");
    test::write_file(dir / "modules_registry.json", R"({"m1": {"v": 1}})");
    EXPECT_EQ(import(), counts(0, 3, 3, 1, 1));

    // A changed title shows whether the second run leaves an existing conversation alone or writes
    // over it.
    exec("UPDATE conversations SET title = 'kept' WHERE id = '1'");
    forget_import();
    // Conversations and messages are looked up; queued events are copied again.
    EXPECT_EQ(import(), counts(0, 0, 0, 1, 1));
    EXPECT_EQ(rows("SELECT title FROM conversations WHERE id = '1'").at(0)["title"], "kept");
    EXPECT_EQ(count("messages"), 3u);
    // One event from each run: old events are not matched against those already queued. The module
    // entry is counted twice as well, but it is replaced under its key and stays a single row.
    EXPECT_EQ(count("sync_events"), 2u);
    EXPECT_EQ(count("module_registry_entries"), 1u);
}

TEST_F(LegacyImport, OldConversationDatabasesThatFallShort) {
    struct Case {
        const char* name;
        std::string script;
        int conversations;
        int messages;
    };
    // Conversations are needed before messages are looked at. Without a usable conversations table
    // the file gives nothing, even if its messages table is complete; a missing column makes a
    // table as unusable as a missing table. When it is the messages table that falls short, the
    // conversation is still imported, which gives 1 and 0.
    const Case cases[] = {
        {"no messages table",
         "CREATE TABLE conversations (id TEXT, title TEXT, created_at TEXT);"
         "INSERT INTO conversations VALUES ('c1', 't', 'x');",
         1, 0},
        {"no conversations table",
         "CREATE TABLE messages (id INTEGER, conversation_id TEXT, role TEXT, content TEXT,"
         "  created_at TEXT);"
         "INSERT INTO messages VALUES (1, 'c1', 'user', 'hi', 'x');",
         0, 0},
        {"conversations without created_at",
         "CREATE TABLE conversations (id TEXT, title TEXT);"
         "CREATE TABLE messages (id INTEGER, conversation_id TEXT, role TEXT, content TEXT,"
         "  created_at TEXT);"
         "INSERT INTO conversations VALUES ('c1', 't');"
         "INSERT INTO messages VALUES (1, 'c1', 'user', 'hi', 'x');",
         0, 0},
        {"messages without role",
         "CREATE TABLE conversations (id TEXT, title TEXT, created_at TEXT);"
         "CREATE TABLE messages (id INTEGER, conversation_id TEXT, content TEXT,"
         "  created_at TEXT);"
         "INSERT INTO conversations VALUES ('c1', 't', 'x');"
         "INSERT INTO messages VALUES (1, 'c1', 'hi', 'x');",
         1, 0},
        {"a foreign database", "CREATE TABLE notes (id INTEGER, body TEXT);", 0, 0},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so that neither the saved flag nor imported rows reach
        // the next one.
        test::TempDir other;
        ensure_migrated(other.path());
        test::exec_sql(other / "conversations.db", c.script);
        const Json report = import_legacy_if_needed(other.path());
        EXPECT_EQ(report["conversations"], c.conversations) << c.name;
        EXPECT_EQ(report["messages"], c.messages) << c.name;
        EXPECT_EQ(report["status"], "ok") << c.name;
    }
}

TEST_F(LegacyImport, DamagedAndForeignFilesContributeNothingAndTheRestIsImported) {
    test::write_file(dir / "conversations.db", "this is not a database, just some text\n");
    // Long enough to hold a database header, but without the signature that SQLite expects at the
    // start.
    test::write_file(dir / "sync_cache.db", std::string(4096, '\x07'));
    test::write_file(dir / "projects.json", R"({"path": "/work/object-not-list"})");
    // Entries are judged one by one: m1 is an object and counts, m2 is a list and does not.
    test::write_file(dir / "modules_registry.json", R"({"m1": {"name": "kept"}, "m2": [1]})");
    EXPECT_EQ(import(), counts(0, 0, 0, 0, 1));
    // Damage does not improve with waiting, so the run is recorded as done. A locked file is
    // treated differently: there the flag stays unset.
    EXPECT_EQ(state()["legacy_import_v1"], true);
}

// An old database that another process holds past the busy time-out (5 s each) leaves the
// import undone, so that the next start copies it; the other sources wait for that run too.
TEST_F(LegacyImport, AnOldDatabaseHeldByAnotherProcessIsImportedOnTheNextRun) {
    struct Case {
        const char* file;
        const char* script;
        Json after;
    };
    const Case cases[] = {
        {"conversations.db", good_conversations, counts(1, 3, 3, 0, 0)},
        {"sync_cache.db",
         "CREATE TABLE sync_events (id INTEGER PRIMARY KEY, event_type TEXT);"
         "INSERT INTO sync_events VALUES (1, 'upsert');",
         counts(1, 0, 0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Clears what the previous case left. The flag would skip the run, and the project row
        // would make the expected project count 0 instead of 1, since a registered path is not
        // counted again.
        forget_import();
        exec("DELETE FROM projects");
        std::filesystem::remove(dir / "conversations.db");
        std::filesystem::remove(dir / "sync_cache.db");
        old_db(c.file, c.script);
        test::write_file(dir / "projects.json", R"([{"path": "/work/a"}])");
        {
            // A second connection stands in for the other process, as SQLite locks connections
            // against each other within one process too. The exclusive transaction keeps the
            // import from even reading the file.
            SQLite::Database holder((dir / c.file).string(), SQLite::OPEN_READWRITE);
            holder.exec("BEGIN EXCLUSIVE");

            const Json report = import();
            EXPECT_EQ(report["status"], "skipped");
            EXPECT_EQ(report["reason"], "legacy_db_locked");
            EXPECT_NE(report["detail"].get<std::string>().find(c.file), std::string::npos);
            // The missing state file is what makes the next run try again.
            EXPECT_FALSE(std::filesystem::exists(dir / "data" / "migration_state.json"));
            EXPECT_EQ(count("projects"), 0u) << "nothing lands without the held file";
            holder.exec("ROLLBACK");
        }
        // The lock is gone and the holder closed at the end of the block above, so this run copies
        // the old database together with the project that had to wait.
        EXPECT_EQ(import(), c.after);
        EXPECT_EQ(state()["legacy_import_v1"], true);
    }
}

TEST_F(LegacyImport, JsonFilesOfTheWrongKind) {
    struct Case {
        const char* name;
        std::string projects;
        std::string modules;
        int imported_projects;
        int imported_modules;
    };
    // In the first five cases the file as a whole is unusable: one bad byte or a byte-order mark
    // is enough to lose entries that are otherwise well formed. In the last case the file is fine
    // and its members are judged singly: `/ok` is the one object in the list, and `d` the one
    // object among the modules, where an empty object counts too.
    const Case cases[] = {
        {"lists and objects swapped", R"({"a": {"path": "/x"}})", R"([{"m": {}}])", 0, 0},
        {"invalid JSON", "[{\"path\": \"/x\"", "{\"m\": ", 0, 0},
        {"byte-order mark", "\xEF\xBB\xBF[{\"path\": \"/x\"}]", "\xEF\xBB\xBF{\"m\": {}}", 0, 0},
        {"not UTF-8", "[{\"path\": \"/x\xff\"}]", "{\"m\xff\": {}}", 0, 0},
        {"scalars", "5", "\"text\"", 0, 0},
        {"members of the wrong kind", R"([[], "x", {"path": "/ok"}])",
         R"({"a": [], "b": "t", "c": 1, "d": {}, "e": null})", 1, 1},
    };
    for (const Case& c : cases) {
        test::TempDir other;
        ensure_migrated(other.path());
        test::write_file(other / "projects.json", c.projects);
        test::write_file(other / "modules_registry.json", c.modules);
        const Json report = import_legacy_if_needed(other.path());
        EXPECT_EQ(report["projects"], c.imported_projects) << c.name;
        EXPECT_EQ(report["modules"], c.imported_modules) << c.name;
        EXPECT_EQ(report["status"], "ok") << c.name;
    }
}

TEST_F(LegacyImport, SyncCacheColumnsThatMayBeMissing) {
    // `pushed` is declared without a type, so SQLite keeps each value as it was given: the integer
    // 1, NULL, the text 'yes' and the text '1'. The blob in row 4 also stays a blob in its TEXT
    // column. There is no event_type column.
    old_db("sync_cache.db",
           "CREATE TABLE sync_events (id INTEGER PRIMARY KEY, payload_json TEXT,"
           "  entity_type TEXT, entity_id TEXT, pushed, created_at TEXT);"
           "INSERT INTO sync_events VALUES (1, '{\"p\": 1}', 'vault', 'v1', 1, '2023');"
           "INSERT INTO sync_events VALUES (2, NULL, 'vault', 'v2', NULL, NULL);"
           "INSERT INTO sync_events VALUES (3, '{}', 'page', 'p3', 'yes', 'x');"
           "INSERT INTO sync_events VALUES (4, X'7B7D', 'page', 'p4', '1', 'x');");
    EXPECT_EQ(import()["sync_events"], 4);

    const Json events = rows("SELECT * FROM sync_events ORDER BY id");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["payload_json"], "{\"p\": 1}");
    EXPECT_EQ(events[0]["event_type"], "unknown");
    EXPECT_EQ(events[0]["entity_type"], "vault");
    EXPECT_EQ(events[0]["pushed"], 1);  // already sent: not pushed again
    EXPECT_EQ(events[0]["created_at"], "2023");
    EXPECT_EQ(events[0]["user_id"], "local");
    EXPECT_TRUE(events[0]["event_id"].is_null());
    EXPECT_EQ(events[1]["pushed"], 0);
    // The column exists, so its NULL is taken over as it is; the payload of the same row, NULL as
    // well, turns into an empty object.
    EXPECT_TRUE(events[1]["created_at"].is_null());
    EXPECT_EQ(events[1]["payload_json"], "{}");
    EXPECT_EQ(events[2]["pushed"], 0);  // text without digits
    EXPECT_EQ(events[3]["pushed"], 1);
    EXPECT_EQ(events[3]["payload_json"], "{}");  // a blob's bytes as text

    // Events 2 and 3 are left to send; 1 and 4 came in as pushed.
    EXPECT_EQ(store().list_pending_sync_events("local").size(), 2u);
}

TEST_F(LegacyImport, SyncCacheWithOnlyAnId) {
    // With both payload columns present, `payload` wins. The other table in the file is ignored.
    old_db("sync_cache.db",
           "CREATE TABLE sync_events (id INTEGER PRIMARY KEY, payload TEXT, payload_json TEXT);"
           "INSERT INTO sync_events VALUES (1, '{\"from\": \"payload\"}', '{\"not\": 1}');"
           "CREATE TABLE other (id INTEGER);");
    EXPECT_EQ(import()["sync_events"], 1);
    const Json event = rows("SELECT * FROM sync_events").at(0);
    EXPECT_EQ(event["payload_json"], "{\"from\": \"payload\"}");
    EXPECT_EQ(event["event_type"], "unknown");
    EXPECT_EQ(event["entity_type"], "unknown");
    // The missing types become "unknown", but a missing entity id becomes empty text.
    EXPECT_EQ(event["entity_id"], "");
    EXPECT_FALSE(event["created_at"].get<std::string>().empty());
}

TEST_F(LegacyImport, ModuleRegistryReplacesEntries) {
    // Opened before the registry file exists, so that the store's own import finds nothing and the
    // entry inserted next is there before the run under test.
    store();
    exec("INSERT INTO module_registry_entries VALUES ('m1', '{\"old\": true}', 'then')");
    test::write_file(dir / "modules_registry.json",
                     R"({"m1": {"name": "Zürich", "port": 8351}, "m2": {}})");
    forget_import();
    EXPECT_EQ(import()["modules"], 2);
    const Json entries = rows("SELECT * FROM module_registry_entries ORDER BY module_id");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["json"], "{\"name\": \"Zürich\", \"port\": 8351}");
    EXPECT_NE(entries[0]["updated_at"], "then");
    EXPECT_EQ(entries[1]["json"], "{}");
}

TEST_F(LegacyImport, FailedWriteUndoesTheWholeImport) {
    const std::string existing = store().register_project("/work/existing")["id"];
    forget_import();
    // Without this table the module entry cannot be stored, so the import fails although its
    // projects and conversations are good.
    exec("DROP TABLE module_registry_entries");
    old_db("conversations.db", good_conversations);
    test::write_file(dir / "projects.json", R"([{"path": "/work/new"}])");
    test::write_file(dir / "modules_registry.json", R"({"m1": {}})");

    EXPECT_THROW(import(), std::exception);
    EXPECT_EQ(count("projects"), 1u);
    EXPECT_EQ(rows("SELECT id FROM projects").at(0)["id"], existing);
    EXPECT_EQ(count("conversations"), 0u);
    EXPECT_EQ(count("messages"), 0u);
    // No flag remains after the failure, so a later run can import everything.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "migration_state.json"));
}

TEST_F(LegacyImport, FailedStateWriteImportsNothing) {
    // A folder under the state file's name makes saving the state fail.
    std::filesystem::create_directories(dir / "data" / "migration_state.json");
    test::write_file(dir / "projects.json", R"([{"path": "/work/a"}])");
    EXPECT_THROW(import(), std::exception);
    // Rows and flag stand or fall together. If the project stayed without the flag, the next run
    // would go over the same files again and queue old sync events twice.
    EXPECT_EQ(count("projects"), 0u);
    // `remove` throws on a folder that is not empty, so this also shows that the failed run left
    // nothing inside.
    std::filesystem::remove(dir / "data" / "migration_state.json");
    EXPECT_EQ(import()["projects"], 1);  // the next run imports, once
    EXPECT_EQ(state()["legacy_import_v1"], true);
}

TEST_F(LegacyImport, OldFilesAreOnlyRead) {
    old_db("conversations.db", good_conversations);
    // The file's bytes are compared, not its rows, so even a change in the header would show. The
    // missing journal confirms that no write transaction was left behind.
    const std::string before = test::read_file(dir / "conversations.db");
    EXPECT_EQ(import()["conversations"], 3);
    EXPECT_EQ(test::read_file(dir / "conversations.db"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "conversations.db-journal"));
}

}  // namespace
}  // namespace orva
