// The migration state file and the readiness operation around the runner.

#include <string>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

// Checks the JSON file that records the finished legacy import, and the readiness operation that
// runs both the migrations and that import. The fixture supplies a fresh directory and the path of
// its state file, so a test can write the file by hand and read it through the store, or the
// reverse. The readiness tests make their own directories and judge the combined report.
class MigrationState : public testing::Test {
protected:
    std::filesystem::path state_file() const { return dir / "data" / "migration_state.json"; }

    test::TempDir dir;
};

TEST_F(MigrationState, AnythingButAnObjectReadsAsEmpty) {
    EXPECT_EQ(read_migration_state(dir.path()), Json::object()) << "missing file";
    // A byte order mark before a valid object and an object cut off halfway count as unreadable
    // too.
    for (const std::string content :
         {"", "not json", "[1, 2]", "\"text\"", "null", "\xEF\xBB\xBF{\"a\": 1}", "{\"a\": "}) {
        test::write_file(state_file(), content);
        EXPECT_EQ(read_migration_state(dir.path()), Json::object()) << content;
    }
}

TEST_F(MigrationState, WritesTheFileFormAndReadsItBackInOrder) {
    Json state = Json::object();
    state["zeta"] = "ü";
    state["legacy_import_v1"] = true;
    write_migration_state(dir.path(), state);

    EXPECT_EQ(test::read_file(state_file()),
              test::on_disk("{\n  \"zeta\": \"ü\",\n  \"legacy_import_v1\": true\n}"));
    // Comparing the dumps also compares key order: "zeta" stays ahead of "legacy_import_v1", as
    // inserted and not as sorted.
    EXPECT_EQ(read_migration_state(dir.path()).dump(), state.dump());
}

TEST(Readiness, RunsTheImportAlsoWhenTheLockIsHeld) {
    test::TempDir dir;
    ensure_migrated(dir.path());
    // The second run meets an existing database, so the migration_lock table is there for the
    // insert below; a first run on an empty directory can finish without creating it.
    const std::string db_path = ensure_migrated(dir.path())["db_path"];
    test::exec_sql(db_path, "INSERT INTO migration_lock VALUES ('singleton', 'other', 't')");

    const Json result = ensure_shared_store_ready(dir.path());

    EXPECT_EQ(result["migrate"]["skipped"], "lock_held");
    EXPECT_EQ(result["legacy_import"]["status"], "ok");
    EXPECT_EQ(read_migration_state(dir.path())["legacy_import_v1"], true);
}

TEST(Readiness, ReportsBothStepsAndFindsTheImportDoneNextTime) {
    test::TempDir dir;
    const Json first = ensure_shared_store_ready(dir.path());
    const Json second = ensure_shared_store_ready(dir.path());

    EXPECT_EQ(first["migrate"]["backup"], "created");
    EXPECT_EQ(first["legacy_import"]["status"], "ok");
    EXPECT_EQ(second["migrate"]["migrations"], Json::array());
    EXPECT_EQ(second["legacy_import"],
              Json::parse(R"({"status": "skipped", "reason": "already_imported"})"));
}

}  // namespace
}  // namespace orva
