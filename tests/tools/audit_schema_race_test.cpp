// Two processes that create the audit schema at the same moment (two applications of the
// suite starting together) both succeed and leave one table and one index.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "orva_core/process.h"
#include "tests/support/test_db.h"
#include "tests/tools/appdata_dir.h"

namespace orva {
namespace {

process::Result run_helper(const std::filesystem::path& go_file, const std::string& device) {
    process::Options options;
    options.timeout = std::chrono::seconds(60);
    options.capture_stderr = true;
    return process::run({AUDIT_SCHEMA_HELPER, go_file.string(), device}, options);
}

TEST(AuditSchemaRace, TwoProcessesLeaveOneTableAndOneIndex) {
    constexpr int rounds = 5;  // the processes meet at a different moment each time
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::AppDataEnv env;
        const std::filesystem::path go_file = env.temp / "go";
        std::vector<std::future<process::Result>> helpers;
        for (const char* device : {"first", "second"}) {
            helpers.push_back(std::async(std::launch::async, run_helper, go_file, device));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        test::write_file(go_file, "");
        for (auto& helper : helpers) {
            const process::Result result = helper.get();
            EXPECT_EQ(result.exit_code, 0) << result.error_output;
        }
        EXPECT_EQ(test::schema_count(env.db_path(), "table", "audit_log_v522"), 1);
        EXPECT_EQ(test::schema_count(env.db_path(), "index", "idx_audit_v522_created_at"), 1);
        EXPECT_EQ(test::row_count(env.db_path(), "audit_log_v522"), 2);
    }
}

}  // namespace
}  // namespace orva
