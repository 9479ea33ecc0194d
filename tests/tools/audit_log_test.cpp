// The audit log on a real SQLite file under a private %APPDATA%.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "orva_client_sdk/tools/audit.h"
#include "orva_core/clock.h"
#include "orva_core/json_text.h"
#include "orva_core/timestamp.h"
#include "orva_core/unicode.h"
#include "tests/support/manual_clock.h"
#include "tests/support/test_db.h"
#include "tests/tools/appdata_dir.h"

namespace orva {
namespace {

// Runs AuditLogger against a real SQLite file that each fixture test gets in a folder of its own.
// Rows go in through log_action where the stored values matter, and through raw inserts with
// chosen stamps where order and filters matter. They are read back with get_actions,
// get_action_stats or a second connection. A logger has to be constructed before a raw insert,
// because its constructor creates the folder, the database and the table. COLUMNS serves as both
// the table's column order and the key order of a returned row.
const std::vector<std::string> COLUMNS{
    "id",         "user_id",     "device_id",  "module_id",       "conversation_id",
    "project_id", "action_type", "tool_name",  "parameters_json", "result_json",
    "success",    "approval_id", "created_at",
};

// Leaves the module, conversation, project and approval ids unset, so they are stored as NULL
// unless a test fills them in. The error text stays in the result even with `success` true; tests
// that care about the result overwrite it.
AuditAction blocked(std::string tool, bool success = false) {
    AuditAction action;
    action.action_type = "tool_blocked";
    action.tool_name = std::move(tool);
    action.parameters = Json{{"command", "ls"}};
    action.result = Json{{"error", "Mode suggest_only blocks execute_command"}};
    action.success = success;
    return action;
}

class AuditLog : public ::testing::Test {
protected:
    // Rows with chosen stamps, so that order and `since` can be tested exactly.
    void insert_stamped(const std::string& id, const std::string& tool, int success,
                        const std::string& created_at) const {
        // The connection lives for one row only, so no lock or open statement is left behind when
        // the logger reads next.
        SQLite::Database db = test::open_db(env.db_path());
        SQLite::Statement insert(db,
                                 "INSERT INTO audit_log_v522 (id, user_id, action_type, "
                                 "tool_name, success, created_at) VALUES (?, 'u', 'x', ?, ?, ?)");
        insert.bind(1, id);
        // An empty tool name becomes SQL NULL, not an empty text: this is how tests make rows that
        // name no tool.
        if (tool.empty()) {
            insert.bind(2);
        } else {
            insert.bind(2, tool);
        }
        insert.bind(3, success);
        insert.bind(4, created_at);
        insert.exec();
    }

    // Keeps the order of the rows, so a comparison with a list of ids checks the sorting as well
    // as the selection.
    static std::vector<std::string> ids(const Json& rows) {
        std::vector<std::string> out;
        for (const Json& row : rows) {
            out.push_back(row["id"].get<std::string>());
        }
        return out;
    }

    test::AppDataDir env;
};

TEST_F(AuditLog, ConstructionCreatesTheDatabaseTableAndIndex) {
    // Shows that the folder comes from the logger's constructor and not from the fixture.
    ASSERT_FALSE(std::filesystem::exists(env.config_dir()));
    const AuditLogger logger(env.paths());
    EXPECT_EQ(logger.db_path(), env.db_path());
    EXPECT_EQ(logger.config_dir(), env.config_dir());
    EXPECT_EQ(logger.user_id(), "local");
    EXPECT_EQ(logger.device_id(), "unknown-device");
    EXPECT_EQ(test::schema_count(env.db_path(), "table", "audit_log_v522"), 1);
    EXPECT_EQ(test::schema_count(env.db_path(), "index", "idx_audit_v522_created_at"), 1);

    SQLite::Database db = test::open_db(env.db_path());
    SQLite::Statement info(db, "PRAGMA table_info(audit_log_v522)");
    std::vector<std::string> columns;
    while (info.executeStep()) {
        columns.push_back(info.getColumn(1).getString());
    }
    EXPECT_EQ(columns, COLUMNS);
    // WAL mode is recorded in the database file, so this new connection would report it if the
    // logger had switched it on.
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "delete");
}

TEST_F(AuditLog, ConstructionKeepsRowsAndAddsAMissingIndex) {
    // The second logger meets a file with the table and one row but without the index. It must add
    // what is absent and leave the row alone.
    AuditLogger(env.paths(), std::nullopt, std::nullopt).log_action(blocked("read_file"));
    test::open_db(env.db_path()).exec("DROP INDEX idx_audit_v522_created_at");
    const AuditLogger again(env.paths());
    EXPECT_EQ(test::schema_count(env.db_path(), "index", "idx_audit_v522_created_at"), 1);
    EXPECT_EQ(test::row_count(env.db_path(), "audit_log_v522"), 1);
}

TEST_F(AuditLog, EmptyIdsTakeTheirDefaults) {
    const AuditLogger given(env.paths(), std::string("alice"), std::string("pc-7"));
    EXPECT_EQ(given.user_id(), "alice");
    EXPECT_EQ(given.device_id(), "pc-7");
    // An empty text counts as not given, just like nullopt.
    const AuditLogger empty(env.paths(), std::string(""), std::string(""));
    EXPECT_EQ(empty.user_id(), "local");
    EXPECT_EQ(empty.device_id(), "unknown-device");
}

TEST_F(AuditLog, RowHoldsEveryValueAsGiven) {
    const AuditLogger logger(env.paths(), std::nullopt, std::string("pc-7"));
    AuditAction action = blocked("execute_command");
    action.parameters = Json{{"command", "echo ünïcode ✓"}, {"cwd", "C:\\ä"}};
    action.conversation_id = "conv-1";
    action.project_id = "proj-1";
    // Taken before the insert. Both stamps put the largest unit first, so comparing them as text
    // compares the times.
    const std::string before = Clock::system().utc_now();
    const std::string id = logger.log_action(action);

    const Json rows = logger.get_actions();
    ASSERT_EQ(rows.size(), 1u);
    const Json& row = rows[0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : row.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, COLUMNS);
    EXPECT_EQ(row["id"], id);
    // A UUID's text form has 32 hex digits and 4 hyphens. Index 14 follows the groups of 8 and 4
    // digits with their hyphens (8 + 1 + 4 + 1) and holds the version, 4 for a random one.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    EXPECT_EQ(row["user_id"], "local");
    EXPECT_EQ(row["device_id"], "pc-7");
    EXPECT_EQ(row["module_id"], nullptr);
    EXPECT_EQ(row["conversation_id"], "conv-1");
    EXPECT_EQ(row["project_id"], "proj-1");
    EXPECT_EQ(row["action_type"], "tool_blocked");
    EXPECT_EQ(row["tool_name"], "execute_command");
    EXPECT_EQ(row["parameters_json"], "{\"command\": \"echo ünïcode ✓\", \"cwd\": \"C:\\\\ä\"}");
    EXPECT_EQ(row["result_json"], "{\"error\": \"Mode suggest_only blocks execute_command\"}");
    EXPECT_EQ(row["success"], 0);
    EXPECT_EQ(row["approval_id"], nullptr);
    const std::string created_at = row["created_at"].get<std::string>();
    EXPECT_GE(created_at, before);
    const auto parsed = timestamp::parse_iso(created_at);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_FALSE(parsed->has_zone);
}

TEST_F(AuditLog, RowsAreStampedFromTheLoggersClock) {
    test::ManualClock clock;
    const AuditLogger logger(env.paths(), std::nullopt, std::nullopt, clock.clock());
    const std::string first = logger.log_action(blocked("read_file"));
    clock.advance(std::chrono::seconds(90) + std::chrono::microseconds(250));
    const std::string second = logger.log_action(blocked("read_file"));

    const Json rows = logger.get_actions();
    ASSERT_EQ(ids(rows), (std::vector<std::string>{second, first}));
    // 09:30:00 plus 90 s and 250 µs. The fraction has six digits when there is one and is left out
    // for a whole second, as the other row shows.
    EXPECT_EQ(rows[0]["created_at"], "2026-03-01T09:31:30.000250");
    EXPECT_EQ(rows[1]["created_at"], "2026-03-01T09:30:00");
    // `since` equals the first row's stamp, and the comparison is strict, so only the second row
    // remains.
    EXPECT_EQ(ids(logger.get_actions({.since = "2026-03-01T09:30:00"})),
              std::vector<std::string>{second});
}

TEST_F(AuditLog, TextThatIsNotUtf8IsKeptReplaced) {
    const AuditLogger logger(env.paths(), std::nullopt, std::string("pc-7"));
    // Three kinds of bad bytes: 0xff, which UTF-8 never uses, a lead byte with nothing after it,
    // and two bytes of a three-byte character. The last pair turns into one replacement character,
    // not two.
    AuditAction action = blocked("run\xff");
    action.module_id = "mod\xc3";
    action.project_id = "p\xe2\x82";
    logger.log_action(action);

    const Json row = logger.get_actions().at(0);
    EXPECT_EQ(row["tool_name"], "run\uFFFD");
    EXPECT_EQ(row["module_id"], "mod\uFFFD");
    EXPECT_EQ(row["project_id"], "p\uFFFD");
}

TEST_F(AuditLog, ResultIsCutAtFiveThousandCodePointsParametersAreNot) {
    const AuditLogger logger(env.paths());
    AuditAction action = blocked("write_file", true);
    action.parameters = Json{{"content", std::string(12000, 'p')}};
    // Two-byte characters: a cut that counted bytes would keep half as many.
    action.result = Json{{"output", unicode::encode(std::u32string(6000, U'é'))}};
    logger.log_action(action);

    const Json row = logger.get_actions()[0];
    const std::string result_json = row["result_json"].get<std::string>();
    // The full text has 6014 code points: 12 for the opening up to the value's quote, 6000 letters
    // and 2 to close. The cut drops the closing quote and brace, so a cut result no longer parses
    // as JSON.
    EXPECT_EQ(unicode::length(result_json), AuditLogger::RESULT_MAX_CHARS);
    EXPECT_EQ(result_json, unicode::cut(json_text::column_text(action.result), 5000));
    EXPECT_EQ(row["parameters_json"], json_text::column_text(action.parameters));
    EXPECT_EQ(row["success"], 1);

    // The 14 are the characters around the value. A text of just the maximum length must be stored
    // whole, which guards against a cut that is off by one.
    action.result = Json{{"output", std::string(5000 - 14, 'x')}};  // exactly 5000 in all
    ASSERT_EQ(json_text::column_text(action.result).size(), 5000u);
    logger.log_action(action);
    EXPECT_EQ(logger.get_actions(AuditQuery{.limit = 1})[0]["result_json"],
              json_text::column_text(action.result));
}

TEST_F(AuditLog, FiltersAreBoundAndCombine) {
    const AuditLogger logger(env.paths());
    // Ids rise with the stamps, so newest first reads e to a. Row c differs from b only by a
    // fraction of a second, and e has no tool name.
    insert_stamped("a", "read_file", 1, "2026-05-01T10:00:00");
    insert_stamped("b", "execute_command", 0, "2026-05-01T10:00:01");
    insert_stamped("c", "read_file", 0, "2026-05-01T10:00:01.500000");
    insert_stamped("d", "read_file", 1, "2026-05-02T00:00:00");
    insert_stamped("e", "", 0, "2026-05-03T00:00:00");

    EXPECT_EQ(ids(logger.get_actions()), (std::vector<std::string>{"e", "d", "c", "b", "a"}));
    EXPECT_EQ(ids(logger.get_actions({.tool_name = "read_file"})),
              (std::vector<std::string>{"d", "c", "a"}));
    EXPECT_EQ(ids(logger.get_actions({.success = false})),
              (std::vector<std::string>{"e", "c", "b"}));
    EXPECT_EQ(ids(logger.get_actions({.success = true})), (std::vector<std::string>{"d", "a"}));
    // Stamps compare as text: b equals `since` and drops out, while c starts with the same
    // characters and is longer, so it sorts after and stays.
    EXPECT_EQ(ids(logger.get_actions({.since = "2026-05-01T10:00:01"})),
              (std::vector<std::string>{"e", "d", "c"}))
        << "a row stamped exactly `since` is left out";
    // A bare date is a prefix of the stamps of that day and sorts before them, so it lets in all
    // five rows. The tool and the failure flag then leave c alone, below the limit of 2.
    EXPECT_EQ(ids(logger.get_actions(
                  {.limit = 2, .tool_name = "read_file", .success = false, .since = "2026-05-01"})),
              (std::vector<std::string>{"c"}));
    EXPECT_EQ(ids(logger.get_actions({.limit = 2})), (std::vector<std::string>{"e", "d"}));
    EXPECT_EQ(ids(logger.get_actions({.tool_name = "", .since = ""})).size(), 5u)
        << "empty texts filter nothing";
    // Pasted into the SQL text, these values would close the quote and match every row. Bound, the
    // first is a tool name that no row has, and the second sorts after every stamp because it
    // starts with 9.
    EXPECT_TRUE(logger.get_actions({.tool_name = "x' OR '1'='1"}).empty());
    EXPECT_TRUE(logger.get_actions({.since = "9' OR '1'='1"}).empty());
}

TEST_F(AuditLog, ListsTheHundredNewestByDefault) {
    const AuditLogger logger(env.paths());
    for (int i = 0; i < 105; ++i) {
        char stamp[32];
        // Zero padding keeps text order equal to the order of `i`: row 104 gets 00:01:44.
        std::snprintf(stamp, sizeof stamp, "2026-06-01T00:%02d:%02d", i / 60, i % 60);
        insert_stamped("row-" + std::to_string(i), "read_file", 1, stamp);
    }
    const Json rows = logger.get_actions();
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.front()["id"], "row-104");
    // Of rows 0 to 104 the five oldest, 0 to 4, fall outside the hundred.
    EXPECT_EQ(rows.back()["id"], "row-5");
}

TEST_F(AuditLog, StatsOfAnEmptyLog) {
    const AuditLogger logger(env.paths());
    // With no rows there is nothing to divide by; the rate is still a number, written 0.0, and not
    // null.
    EXPECT_EQ(json_text::column_text(logger.get_action_stats()),
              R"({"total_actions": 0, "success_rate": 0.0, "top_tools": []})");
}

TEST_F(AuditLog, StatsCountSuccessesAndTheMostUsedTools) {
    const AuditLogger logger(env.paths());
    int n = 0;
    // `n` lives outside the lambda and keeps counting across calls, so ids never repeat. One stamp
    // does for all rows, since the figures checked here do not depend on time.
    auto add = [&](const std::string& tool, int success, int times) {
        for (int i = 0; i < times; ++i, ++n) {
            insert_stamped("r" + std::to_string(n), tool, success, "2026-01-01T00:00:00");
        }
    };
    add("execute_command", 0, 5);
    add("read_file", 1, 4);
    add("", 1, 3);  // rows of another application without a tool name
    // With these there are 13 distinct names, NULL included, so the list of ten has to leave three
    // out.
    for (int t = 0; t < 10; ++t) {
        add("tool_" + std::to_string(t), 0, 1);
    }
    const Json stats = logger.get_action_stats();
    // 5 + 4 + 3 + 10 rows, of which the 4 reads and the 3 without a tool name succeeded.
    EXPECT_EQ(stats["total_actions"], 22);
    EXPECT_DOUBLE_EQ(stats["success_rate"].get<double>(), 7.0 / 22.0);
    const Json& top = stats["top_tools"];
    ASSERT_EQ(top.size(), 10u);
    EXPECT_EQ(json_text::column_text(top[0]), R"({"tool": "execute_command", "count": 5})");
    EXPECT_EQ(json_text::column_text(top[1]), R"({"tool": "read_file", "count": 4})");
    EXPECT_EQ(json_text::column_text(top[2]), R"({"tool": null, "count": 3})");
    // The single-use tools tie, so only the count is checked here and not which of them comes
    // last.
    EXPECT_EQ(top[9]["count"], 1);
}

TEST_F(AuditLog, ProcessWideLoggerKeepsItsFirstDeviceId) {
    // The first call in the process decides the ids, and later arguments are ignored. Other tests
    // in this file construct AuditLogger directly; an earlier call of get_audit_logger would fix
    // another device id and fail this one.
    AuditLogger& first = get_audit_logger(env.paths(), std::nullopt, std::string("bridge-device"));
    AuditLogger& second =
        get_audit_logger(env.paths(), std::string("someone"), std::string("store-device"));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.device_id(), "bridge-device");
    EXPECT_EQ(second.user_id(), "local");
}

TEST_F(AuditLog, WaitsForAnotherConnectionsLock) {
    const AuditLogger logger(env.paths());
    SQLite::Database other = test::open_db(env.db_path());
    // The lock is held before the thread starts, so log_action is sure to run into it if it begins
    // within the 300 ms.
    other.exec("BEGIN EXCLUSIVE");
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT");
    });
    EXPECT_NO_THROW(logger.log_action(blocked("read_file")));
    // The thread uses `other` by reference, so it must end before that connection goes out of
    // scope.
    release.join();
    EXPECT_EQ(test::row_count(env.db_path(), "audit_log_v522"), 1);
}

TEST_F(AuditLog, FailuresReachTheCallerNamingTheDatabase) {
    const AuditLogger logger(env.paths());
    // The trigger makes the insert fail inside SQLite with a text of its own, which the handler
    // then looks for next to the database path.
    test::open_db(env.db_path())
        .exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON audit_log_v522 "
            "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
    try {
        logger.log_action(blocked("read_file"));
        FAIL() << "the insert should have failed";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(env.db_path().string()), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("refused by trigger"), std::string::npos);
    }
    EXPECT_EQ(test::row_count(env.db_path(), "audit_log_v522"), 0);

    // Without the table the queries themselves fail; they must throw and not report an empty log.
    test::open_db(env.db_path()).exec("DROP TABLE audit_log_v522");
    EXPECT_THROW(logger.get_actions(), std::runtime_error);
    EXPECT_THROW(logger.get_action_stats(), std::runtime_error);
}

TEST(AuditLogSetup, DataFolderThatCannotBeCreatedFailsTheConstruction) {
    test::TempDir temp;
    // A plain file takes the folder's name, so no `data` folder can be made beneath it.
    test::write_file(temp / "ORVA", "a file where the folder should be");
    EXPECT_THROW(AuditLogger(paths_in(temp / "ORVA")), std::runtime_error);
}

}  // namespace
}  // namespace orva
