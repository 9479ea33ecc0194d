// What the window shows of a refusal and of a long command output.

#include <gtest/gtest.h>

#include <string>

#include "app/core/tool_result_text.h"

namespace quillbox {
namespace {

// The sentence is built from the caller's subject, here "Command", the reason carried by the
// result, and fixed advice. An empty reason is replaced by "no reason given", so the colon is
// never followed by nothing.
TEST(BlockedText, SaysThePolicysOwnReason) {
    struct Case {
        orva::ToolRunResult result;
        std::string expected;
    } cases[] = {
        {orva::ToolRunResult::blocked("Mode suggest_only blocks execute_command"),
         "Command is blocked by policy: Mode suggest_only blocks execute_command. Open Homebase "
         "-> Execution Policy to change it."},
        // Developer mode, but no allowed roots: advice to enable the mode would be wrong.
        {orva::ToolRunResult::blocked("No allowed_roots configured"),
         "Command is blocked by policy: No allowed_roots configured. Open Homebase -> Execution "
         "Policy to change it."},
        {orva::ToolRunResult::blocked(""),
         "Command is blocked by policy: no reason given. Open Homebase -> Execution Policy to "
         "change it."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blocked_text("Command", c.result), c.expected);
    }
    // A failed connection is no refusal, so it yields no policy reason although the result has an
    // error text.
    EXPECT_EQ(policy_reason(orva::ToolRunResult::transport_failure("connection refused")), "");
}

TEST(BridgeStartHint, ARequestThatReachedNoBridgeSaysHowToStartOurs) {
    const std::string_view hint = BRIDGE_START_HINT;
    const auto refused = orva::ToolRunResult::transport_failure("Couldn't connect to server");
    // Both ways of showing a result must put the error first, on a line of its own, and the hint
    // last.
    for (const std::string& shown : {output_text(refused, "(empty)"), error_or_failed(refused)}) {
        EXPECT_TRUE(shown.starts_with("Couldn't connect to server\n")) << shown;
        EXPECT_TRUE(shown.ends_with(hint)) << shown;
    }
    // A status of 500 means that something answered, so the hint about starting the bridge must
    // not be added; comparing the whole text proves that.
    EXPECT_EQ(error_or_failed(orva::ToolRunResult::http_error(500, "HTTP 500")), "HTTP 500");
    const orva::Json reply = {{"success", true}, {"result", "ok"}};
    EXPECT_EQ(output_text(orva::ToolRunResult::executed(reply), ""), "ok");
}

// With true the text stands alone; with false the same text comes first, followed by a blank line
// and the editor's own way.
TEST(PolicyHintText, NamesTheEditorsOwnWayOnlyWithoutTheSuite) {
    const std::string part_text =
        "Policy is configured in Homebase (Execution Policy button). If a command is blocked, "
        "switch to Developer mode for the current project.";
    EXPECT_EQ(policy_hint_text(true), part_text);
    EXPECT_TRUE(policy_hint_text(false).starts_with(part_text + "\n\n"));
    EXPECT_NE(policy_hint_text(false).find("Allow commands in this project"), std::string::npos);
}

TEST(Screenful, LongOutputIsCutWithTheCountOfWhatFollows) {
    std::string text;
    for (int i = 1; i <= 3000; ++i) {
        text += " M file" + std::to_string(i) + "\n";
    }
    const std::string shown = screenful(text);
    EXPECT_EQ(shown.substr(0, 9), " M file1\n");
    EXPECT_NE(shown.find(" M file30\n"), std::string::npos);
    EXPECT_EQ(shown.find(" M file31\n"), std::string::npos);
    EXPECT_TRUE(shown.ends_with("\xE2\x80\xA6 2970 more lines in the terminal pane")) << shown;
    // A final line end starts no further line, so two ended lines fit a limit of 2. An unended "c"
    // does count as a line, and a count of one takes the singular.
    EXPECT_EQ(screenful("a\nb\n", 2), "a\nb\n");
    EXPECT_EQ(screenful("a\nb\nc", 2), "a\nb\n\xE2\x80\xA6 1 more line in the terminal pane");
}

}  // namespace
}  // namespace quillbox
