// The `orva context` commands, run as the built program.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_core/json_text.h"
#include "orva_core/platform.h"
#include "orva_core/process.h"
#include "summit_module/machine_context.h"
#include "tests/summit_module/context_fixtures.h"
#include "tests/support/orva_cli.h"
#include "tests/support/skips.h"

namespace summit_module {
namespace {

namespace fs = std::filesystem;

using orva::test::run_orva;

// Uses EXPECT because ASSERT cannot return from a function that has a result. After a failed run
// the output is therefore still parsed, and the program's error output is in the failure message.
orva::Json orva_json(const std::vector<std::string>& arguments) {
    const orva::process::Result result = run_orva(arguments);
    EXPECT_EQ(result.exit_code, 0) << result.error_output;
    return orva::json_text::parse(result.output);
}

TEST(ContextCommands, Hardware) {
    const orva::Json profile = orva_json({"context", "hardware"});
    // The vector comparison fixes the order of the members too, not just their presence.
    EXPECT_EQ(
        test::keys_of(profile),
        (std::vector<std::string>{"ram_gb", "gpu_vram_gb", "cpu_cores", "os", "recommended_tier"}));
}

// The name the context gives the system it runs on.
constexpr const char* system_name = orva::platform::is_windows ? "Windows" : "Linux";

TEST(ContextCommands, RecommendPrintsTheFourLines) {
    const orva::process::Result result = run_orva({"context", "recommend"});
    ASSERT_EQ(result.exit_code, 0) << result.error_output;
    // rfind with position 0 can match only at the start, so a result of 0 means that the output
    // begins with this text.
    EXPECT_EQ(result.output.rfind(std::string("ОС: ") + system_name + "  |  RAM: ", 0), 0u)
        << result.output;
    // Counts line feeds, so the last line must be ended as well.
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 4);
    EXPECT_NE(result.output.find("ограничений нет.\n"), std::string::npos);
}

// The process list is left out unless --processes asks for it, in the machine record as well as in
// the prompt.
TEST(ContextCommands, MachineAndPrompt) {
    EXPECT_FALSE(orva_json({"context", "machine"}).contains("running_processes"));
    EXPECT_TRUE(orva_json({"context", "machine", "--processes"}).contains("running_processes"));

    const orva::process::Result prompt = run_orva({"context", "prompt", "--processes"});
    ASSERT_EQ(prompt.exit_code, 0) << prompt.error_output;
    EXPECT_EQ(prompt.output.rfind(std::string("ОС: ") + system_name + " ", 0), 0u) << prompt.output;
    // Where Windows yields no process list, the prompt has no such line to find. The skip stands
    // after the other checks so that they still run, and on other systems an empty list is a
    // failure.
    if (orva::platform::is_windows && summit_module::list_running_processes().empty()) {
        GTEST_SKIP() << orva::test::no_process_list;
    }
    EXPECT_NE(prompt.output.find("\nЗапущенные процессы: "), std::string::npos);
}

TEST(ContextCommands, ProjectWithLimits) {
    orva::test::TempDir project;
    for (int i = 0; i < 5; ++i) {
        orva::test::write_file(project / ("f" + std::to_string(i) + ".txt"), "text");
    }
    // Five files against a limit of two give a total of 2, so the count stops at the limit. Depth
    // 0 still covers the files directly in the project folder.
    const orva::Json record =
        orva_json({"context", "project", project.path().string(), "--max-files", "2",
                   "--max-file-size-kb", "1", "--max-depth", "0"});
    EXPECT_EQ(record["total_files"], 2);
    EXPECT_EQ(record["scan_limits"],
              (orva::Json{{"max_files", 2}, {"max_file_size_kb", 1}, {"max_depth", 0}}));

    // A missing folder is reported inside the record, under "error". The command still exits with
    // 0, which orva_json checks.
    const orva::Json missing = orva_json({"context", "project", (project / "nope").string()});
    EXPECT_EQ(missing["error"], "Directory not found: " + (project / "nope").string());
}

TEST(ContextCommands, Tree) {
    orva::test::TempDir folder;
    orva::test::write_file(folder / "a" / "b.txt", "");
    orva::test::write_file(folder / "c.txt", "");
    EXPECT_EQ(orva_json({"context", "tree", folder.path().string()}),
              (orva::Json{"a/", "  b.txt", "c.txt"}));
    // Each limit removes one line: depth 1 drops "  b.txt" inside the folder, and one entry drops
    // "c.txt" at the top. Json{"a/"} is an array with one element, not a plain string.
    EXPECT_EQ(orva_json({"context", "tree", folder.path().string(), "--max-depth", "1",
                         "--max-entries", "1"}),
              (orva::Json{"a/"}));
}

TEST(ContextCommands, WrongCallsExitWithTwo) {
    // In turn: no subcommand, no folder, a limit that is not a number, an option without its
    // value, and an argument too many.
    const std::vector<std::vector<std::string>> calls = {
        {"context"},
        {"context", "project"},
        {"context", "project", ".", "--max-files", "many"},
        {"context", "tree", ".", "--max-depth"},
        {"context", "hardware", "extra"},
    };
    for (const auto& call : calls) {
        EXPECT_EQ(run_orva(call).exit_code, 2) << ::testing::PrintToString(call);
    }
}

}  // namespace
}  // namespace summit_module
