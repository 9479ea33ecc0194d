// `orva workflows`, run as a user runs it.

#include <gtest/gtest.h>

#include "orva_core/json_text.h"
#include "tests/support/env_guard.h"
#include "tests/support/orva_cli.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

class WorkflowsCli : public test::OrvaCliTest {
protected:
    // Unsets the variable for the length of each test, so a module id in the tester's own
    // environment cannot influence the runs.
    test::EnvGuard module_id{"ORVA_MODULE_ID", std::nullopt};
};

// Follows one definition through the commands: the id printed by the first save is passed to the
// second save, to run and to runs, so each command's output must be usable as another's argument.
TEST_F(WorkflowsCli, SaveListRunAndRuns) {
    const std::string id = ok({"workflows", "save", "Build", R"({"steps": ["make"]})", "--version",
                               "3", "--project", "p-1", "--description", "d"});
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(ok({"workflows", "save", "Build v4", "{}", "--id", id, "--version", "4"}), id);
    // An id that no row has yet is not an error; the definition is created under exactly that id.
    EXPECT_EQ(ok({"workflows", "save", "Other", "{}", "--id", "fixed-id"}), "fixed-id");

    const Json definitions = ok_json({"workflows", "list"});
    ASSERT_EQ(definitions.size(), 2u);
    // It was saved last, so it is listed first.
    EXPECT_EQ(definitions[0]["id"], "fixed-id");
    EXPECT_EQ(definitions[0]["version"], 1);
    EXPECT_EQ(definitions[1]["name"], "Build v4");
    EXPECT_EQ(definitions[1]["version"], 4);
    EXPECT_TRUE(definitions[1]["project_id"].is_null());  // a save replaces the whole row

    const std::string run = ok({"workflows", "run", id, "nightly", R"({"nodes": []})"});
    ok({"workflows", "run", "fixed-id", "manual", "{}", "--status", "done"});
    const Json runs = ok_json({"workflows", "runs", id});
    // The run of "fixed-id" is filtered out here and appears only in the unfiltered listing below.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["id"], run);
    EXPECT_EQ(runs[0]["status"], "pending");
    const Json all = ok_json({"workflows", "runs"});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["status"], "done");
}

TEST_F(WorkflowsCli, EmptyListsPrintEmptyLists) {
    EXPECT_EQ(ok({"workflows", "list"}), "[]");
    // A definition id that nobody saved gives an empty list and success, not an error.
    EXPECT_EQ(ok({"workflows", "runs", "nothing"}), "[]");
}

TEST_F(WorkflowsCli, BadCalls) {
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
    };
    // Exit code 2 covers wrong usage and unusable values alike. Valid JSON is not enough: an array
    // or a string is refused because the document must be an object.
    const Case cases[] = {
        {{"workflows"}, 2},
        {{"workflows", "save", "only-a-name"}, 2},
        {{"workflows", "save", "n", "{}", "--version", "many"}, 2},
        {{"workflows", "run", "d", "n"}, 2},
        {{"workflows", "save", "n", "{not json"}, 2},
        {{"workflows", "save", "n", "[1, 2]"}, 2},
        {{"workflows", "run", "d", "n", "\"text\""}, 2},
        {{"workflows", "run", "d", "n", "{\"open\": "}, 2},
        // Out of range is refused, never stored as the nearest limit.
        {{"workflows", "save", "n", "{}", "--version", "9223372036854775808"}, 2},
        {{"workflows", "save", "n", "{}", "--version", "-9223372036854775809"}, 2},
        {{"workflows", "save", "n", "{}", "--version", "99999999999999999999"}, 2},
    };
    for (const Case& c : cases) {
        const auto result = run(c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments.back() << result.error_output;
    }
    // None of the refused saves may have left a definition behind.
    EXPECT_EQ(ok({"workflows", "list"}), "[]");
    // The largest 64-bit value itself is accepted; the refused 9223372036854775808 is just one
    // more. Reading it back shows that no digits are lost on the way.
    ok({"workflows", "save", "n", "{}", "--version", "9223372036854775807"});
    EXPECT_EQ(ok_json({"workflows", "list"})[0]["version"], INT64_MAX);
}

TEST_F(WorkflowsCli, HelpOnEveryCommand) {
    // Asking for help is a success: the usage text goes to standard output with exit code 0,
    // unlike the wrong calls above.
    for (const char* command : {"save", "list", "run", "runs"}) {
        const auto result = test::run_orva({"workflows", command, "--help"});
        EXPECT_EQ(result.exit_code, 0) << command;
        EXPECT_NE(result.output.find("Usage"), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace orva
