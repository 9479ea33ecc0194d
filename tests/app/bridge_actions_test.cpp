// The four buttons whose work the Local Bridge does, end to end: the real window, the real tool
// runner, policy and audit log in a private suite's folder, and a Local Bridge on loopback.

#include <QLabel>
#include <QPlainTextEdit>

#include <filesystem>
#include <string>

#include "tests/app/sdk_window_fixture.h"

namespace fs = std::filesystem;
using orva::Json;

namespace quillbox::test {
namespace {

// Clicks the four buttons and checks both ends of each request: what the boxes, the diff and the
// terminal show, and what reached the bridge, the tool results and the audit log. The policy
// decides before the bridge is asked, so a refused request leaves an audit row but no tool result.
// Replies and yes/no answers have to be set before the click that uses them. The checks follow
// each click directly, so click must not return before the request has ended.
const QString COMMAND_WARNING =
    "Command is blocked by policy: Mode suggest_only blocks execute_command. Open Homebase -> "
    "Execution Policy to change it.";
// Only the start is shared: the reason after it differs between a mode that blocks writing and a
// file outside the project.
const QString WRITE_PREFIX = "Write is blocked by policy: ";

using BridgeActionsTest = SdkWindowTest;

TEST_F(BridgeActionsTest, WithoutAProjectOrAFileTheGuardsStopEveryAction) {
    for (const char* action : {"Run git status (bridge)", "Git diff", "Run tests"}) {
        click(action);
    }
    click("Apply patch (confirm)");
    // One warning for each click, in click order: indexes 0 to 2 are the commands, which need a
    // project, and index 3 is the patch, which asks for an open file instead.
    ASSERT_EQ(shown_of("warning").size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown_of("warning")[i].title, "Quillbox");
        EXPECT_EQ(shown_of("warning")[i].text, "Open a project first.");
    }
    EXPECT_EQ(shown_of("warning")[3].text, "No file open.");
    EXPECT_TRUE(tool_requests().empty());
    // The guards stop before the policy is asked, so not even a tool_blocked row is written.
    EXPECT_EQ(audit_rows(), Json::array());
}

TEST_F(BridgeActionsTest, TheDefaultModeRefusesEveryRequestAndSendsNothing) {
    open_two_file_project();
    double_click_row("a.txt");
    edit_editor("alpha changed\n");
    const std::string refusal = "[POLICY BLOCKED] Mode suggest_only blocks execute_command";

    click("Run git status (bridge)");
    // Git status has no pane of its own for a short answer, so its refusal shows in the warning
    // alone, while the diff and the terminal take the refusal text in place of output.
    EXPECT_TRUE(shown_of("information").empty());
    click("Git diff");
    EXPECT_EQ(diff_text(), refusal);
    click("Run tests");
    EXPECT_EQ(terminal()->toPlainText().toStdString(), refusal);
    ASSERT_EQ(shown_of("warning").size(), 3u);
    for (const ShownDialog& warning : shown_of("warning")) {
        EXPECT_EQ(warning.title, "Policy blocked");
        EXPECT_EQ(warning.text, COMMAND_WARNING);
    }

    // With a yes queued, the write can only be stopped by the policy and not by the answer.
    yes_no_answers.push_back(true);
    click("Apply patch (confirm)");
    ASSERT_EQ(shown_of("warning").size(), 4u);
    EXPECT_EQ(shown_of("warning")[3].title, "Policy blocked");
    EXPECT_TRUE(shown_of("warning")[3].text.startsWith(WRITE_PREFIX + "Mode suggest_only"))
        << shown_of("warning")[3].text.toStdString();
    EXPECT_EQ(orva::test::read_file(dir / "project" / "a.txt"), "alpha\n");

    EXPECT_TRUE(tool_requests().empty());
    // Refused requests never ran, so they have no result row; the audit log below is where they
    // are recorded.
    EXPECT_EQ(tool_results(), Json::array());
    const Json blocked_command = {{"action_type", "tool_blocked"},
                                  {"tool_name", "execute_command"},
                                  {"module_id", "orva_quillbox"},
                                  {"success", 0}};
    // Json copies by value, so changing the tool name here leaves blocked_command as it was for
    // the three command rows.
    Json blocked_write = blocked_command;
    blocked_write["tool_name"] = "write_file";
    // The rows stand in click order, three commands and then the write.
    EXPECT_EQ(audit_rows(),
              Json::array({blocked_command, blocked_command, blocked_command, blocked_write}));
}

class DeveloperModeTest : public SdkWindowTest {
protected:
    // The policy names the same folder that open_two_file_project fills; with another path the
    // requests of these tests would lie outside the allowed folder.
    void before_window() override { write_policy(developer_policy(dir / "project")); }
};

TEST_F(DeveloperModeTest, EachActionGoesThroughTheBridgeAndLeavesItsRows) {
    const fs::path project = open_two_file_project();
    const std::string cwd = orva::paths::utf8(project);

    // In the raw string \n stays a backslash and an n, which the JSON parser turns into the line
    // break expected below. Each new set_reply takes the place of the one before, so every action
    // gets its own answer.
    bridge.set_reply("/tool/run", {200, R"({"success": true, "result": "## main\n M a.txt"})"});
    click("Run git status (bridge)");
    ASSERT_EQ(shown_of("information").size(), 1u);
    EXPECT_EQ(shown_of("information")[0].title, "git status");
    EXPECT_EQ(shown_of("information")[0].text, "## main\n M a.txt");

    bridge.set_reply("/tool/run", {200, R"({"success": true, "result": "diff --git a/a.txt"})"});
    click("Git diff");
    EXPECT_EQ(diff_text(), "diff --git a/a.txt");

    bridge.set_reply("/tool/run", {200, R"({"success": true, "result": "3 passed"})"});
    click("Run tests");
    EXPECT_EQ(terminal()->toPlainText(), "3 passed");

    // The patch needs an open file that differs from the disk, and a yes; without either of them
    // it ends before a request is sent.
    double_click_row("a.txt");
    edit_editor("alpha written\n");
    yes_no_answers.push_back(true);
    bridge.set_reply("/tool/run", {200, R"({"success": true, "result": "written"})"});
    click("Apply patch (confirm)");
    ASSERT_EQ(shown_of("yes_no").size(), 1u);
    EXPECT_EQ(shown_of("yes_no")[0].title, "Apply patch");
    EXPECT_EQ(shown_of("yes_no")[0].text, "Write editor contents to file?");
    // The git status box is the first of the two, so the patch's message is at index 1; the diff
    // and the test run show their output in panes and add no box.
    ASSERT_EQ(shown_of("information").size(), 2u);
    EXPECT_EQ(shown_of("information")[1].text, "Patch applied.");
    EXPECT_TRUE(shown_of("warning").empty());
    // The preview still shows what was written.
    EXPECT_NE(diff_text().find("+alpha written"), std::string::npos) << diff_text();

    // The exact requests in click order. Commands carry the project as cwd, while the write
    // carries the full path of the file, the editor's text and overwrite, since a.txt already
    // exists.
    const Json sent = Json::array(
        {Json{{"tool", "execute_command"},
              {"parameters", {{"command", "git status -sb"}, {"cwd", cwd}}}},
         Json{{"tool", "execute_command"}, {"parameters", {{"command", "git diff"}, {"cwd", cwd}}}},
         Json{{"tool", "execute_command"},
              {"parameters", {{"command", "python -m pytest -q"}, {"cwd", cwd}}}},
         Json{{"tool", "write_file"},
              {"parameters",
               {{"file_path", orva::paths::utf8(project / "a.txt")},
                {"content", "alpha written\n"},
                {"overwrite", true}}}}});
    EXPECT_EQ(Json(tool_requests()), sent);
    for (const auto& request : bridge.requests()) {
        EXPECT_EQ(request.token, BRIDGE_TOKEN) << request.path;
    }

    const Json results = tool_results();
    ASSERT_EQ(results.size(), 4u);
    // Rows and requests were made in the same order, so the index pairs them. The parameters are
    // stored as text and are parsed first, so that spacing does not matter to the comparison.
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i]["tool_name"], sent[i]["tool"]);
        EXPECT_EQ(orva::json_text::parse(results[i]["parameters_json"].get<std::string>()),
                  sent[i]["parameters"]);
        EXPECT_EQ(results[i]["success"], 1);
        EXPECT_EQ(results[i]["requested_module_id"], "orva_quillbox");
    }
    const Json audited = audit_rows();
    // Each request leaves one audit row besides its result row.
    ASSERT_EQ(audited.size(), 4u);
    for (const Json& row : audited) {
        EXPECT_EQ(row["action_type"], "tool_executed");
        EXPECT_EQ(row["module_id"], "orva_quillbox");
        EXPECT_EQ(row["success"], 1);
    }
}

// What each command action shows for a reply, by the output-text rule and its fall-backs.
TEST_F(DeveloperModeTest, EachCommandShowsItsOutputTextOrItsFallBack) {
    struct Case {
        std::string reply;
        std::string status_text, diff, terminal;
    } cases[] = {
        {R"({"success": true, "result": ""})", "(empty)", "(no diff)", ""},
        {R"({"success": true, "result": null, "error": ""})", "(empty)", "(no diff)", ""},
        {R"({"success": false, "result": false, "error": "fatal: not a git repository"})",
         "fatal: not a git repository", "fatal: not a git repository",
         "fatal: not a git repository"},
        {R"({"success": true, "result": {"lines": 2}})", R"({"lines": 2})", R"({"lines": 2})",
         R"({"lines": 2})"},
    };
    open_two_file_project();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Without this the second case would find two information boxes and fail its count.
        shown.clear();
        bridge.set_reply("/tool/run", {200, c.reply});
        click("Run git status (bridge)");
        ASSERT_EQ(shown_of("information").size(), 1u);
        EXPECT_EQ(shown_of("information")[0].text.toStdString(), c.status_text);
        click("Git diff");
        EXPECT_EQ(diff_text(), c.diff);
        click("Run tests");
        EXPECT_EQ(terminal()->toPlainText().toStdString(), c.terminal);
        // A command that ran and failed is no policy block: its error stands where the output
        // would.
        EXPECT_TRUE(shown_of("warning").empty());
    }
}

TEST_F(DeveloperModeTest, ThePatchAsksOnlyWhenThereIsAChangeAndShowsWhatWentWrong) {
    const fs::path project = open_two_file_project();
    double_click_row("a.txt");

    click("Apply patch (confirm)");  // nothing edited
    ASSERT_EQ(shown_of("information").size(), 1u);
    EXPECT_EQ(shown_of("information")[0].text, "No changes to apply.");
    // The comparison with the disk comes before the question, so an unchanged file never gets as
    // far as asking.
    EXPECT_TRUE(shown_of("yes_no").empty());

    edit_editor("alpha changed\n");
    click("Apply patch (confirm)");  // answered no
    EXPECT_EQ(shown_of("yes_no").size(), 1u);
    EXPECT_TRUE(tool_requests().empty());
    // The preview is filled even when the answer is no, so the declined change can still be read.
    EXPECT_NE(diff_text().find("+alpha changed"), std::string::npos);

    // Only the boolean true counts as success: the string "yes" is reported as a failure even
    // though a result came with it. "failed" fills in when the reply has no error text.
    const std::pair<std::string, std::string> failures[] = {
        {R"({"success": false, "error": "disk full"})", "disk full"},
        {R"({"success": false})", "failed"},
        {R"({"success": "yes", "result": "written"})", "failed"},
    };
    // A failed write leaves the editor differing from the disk, so each round has something to
    // apply without a new edit.
    for (const auto& [reply, text] : failures) {
        SCOPED_TRACE(reply);
        bridge.set_reply("/tool/run", {200, reply});
        yes_no_answers.push_back(true);
        click("Apply patch (confirm)");
        // The error boxes pile up over the rounds, hence back() for the latest one.
        ASSERT_FALSE(shown_of("error").empty());
        EXPECT_EQ(shown_of("error").back().title, "Quillbox");
        EXPECT_EQ(shown_of("error").back().text.toStdString(), text);
    }
    // One request for each failing reply; the unchanged and the declined click before them sent
    // none.
    EXPECT_EQ(tool_requests().size(), 3u);

    // A file outside the project (opened beside it, as from the shell) lies outside the
    // runner's project.
    const fs::path other = dir / "other";
    fs::create_directories(other);
    save_answers.push_back(SaveChoice::discard);  // a.txt closes with its project
    open_project(other);
    app->open_file(project / "a.txt");
    edit_editor("alpha changed\n");
    yes_no_answers.push_back(true);
    click("Apply patch (confirm)");
    ASSERT_FALSE(shown_of("warning").empty());
    EXPECT_TRUE(shown_of("warning").back().text.startsWith(WRITE_PREFIX))
        << shown_of("warning").back().text.toStdString();
    // The policy is a developer one already, so advice to switch to that mode would name the wrong
    // cause.
    EXPECT_EQ(shown_of("warning").back().text.indexOf("Developer mode"), -1);
    // Still the three from before: the path was refused ahead of the bridge.
    EXPECT_EQ(tool_requests().size(), 3u);
    EXPECT_EQ(orva::test::read_file(project / "a.txt"), "alpha\n");
}

// 3,000 lines of status made a box 32,767 pixels high with its button off the screen.
TEST_F(DeveloperModeTest, ALongGitStatusGoesToTheTerminalAndTheBoxShowsAScreenful) {
    open_two_file_project();
    std::string output;
    for (int i = 0; i < 3000; ++i) {
        output += " M file" + std::to_string(i) + ".txt\n";
    }
    // Built through Json because dump escapes the 3,000 line breaks, which may not stand raw
    // inside a JSON string.
    bridge.set_reply("/tool/run", {200, Json{{"success", true}, {"result", output}}.dump()});
    click("Run git status (bridge)");
    ASSERT_EQ(shown_of("information").size(), 1u);
    const QString box = shown_of("information")[0].text;
    // Thirty lines of output, each with its break, and then the note without one give 30 breaks;
    // 3000 - 30 leaves the 2970 that the note names.
    EXPECT_EQ(box.count('\n'), 30) << box.toStdString();
    EXPECT_TRUE(box.endsWith("2970 more lines in the terminal pane"));
    // The terminal gets the output whole, the lines shown in the box included.
    EXPECT_EQ(terminal()->toPlainText().toStdString(), output);
}

// "Apply patch" wrote a Latin-1 file as UTF-8 without the question that Save asks.
TEST_F(DeveloperModeTest, APatchAsksWhatASaveAsksAndSendsNothingOnNo) {
    const fs::path project = open_two_file_project();
    // A lone E9 byte is an accented e in Latin-1 but not valid UTF-8, so the file cannot be read
    // as UTF-8 without loss.
    orva::test::write_file(project / "latin.txt", "caf\xE9\n");
    // Opened again now that the file exists, so that the list has a row for it to double-click.
    open_project(project);
    double_click_row("latin.txt");
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character that stands for the
    // unreadable byte. The edit itself only adds the exclamation mark.
    edit_editor("caf\xEF\xBF\xBD!\n");
    // Answers are used in the order of the questions, so the patch question has to come before the
    // encoding one.
    yes_no_answers = {true, false};  // write the contents: yes; change the bytes: no
    click("Apply patch (confirm)");
    ASSERT_EQ(shown_of("yes_no").size(), 2u);
    EXPECT_NE(shown_of("yes_no")[1].text.indexOf("Save anyway?"), -1)
        << shown_of("yes_no")[1].text.toStdString();
    EXPECT_TRUE(tool_requests().empty());
    EXPECT_EQ(orva::test::read_file(project / "latin.txt"), "caf\xE9\n");
}

TEST_F(DeveloperModeTest, AnAnswerWhoseAuditRowCannotBeWrittenIsStillShown) {
    open_two_file_project();
    // Another application replaced the audit table by something that takes no rows.
    orva::test::exec_sql(db_path(),
                         "DROP TABLE audit_log_v522; "
                         "CREATE VIEW audit_log_v522 AS SELECT 1 AS id;");
    bridge.set_reply("/tool/run", {200, R"({"success": true, "result": "## main"})"});
    // Capturing lasts until GetCapturedStderr, so it encloses just the click whose message is
    // checked.
    testing::internal::CaptureStderr();
    click("Run git status (bridge)");
    const std::string error = testing::internal::GetCapturedStderr();
    ASSERT_EQ(shown_of("information").size(), 1u);
    EXPECT_EQ(shown_of("information")[0].text, "## main");
    // SQLite takes no insert into a view that has no trigger for it, so the audit row fails; the
    // message names the tool and goes to stderr, not into a dialog.
    EXPECT_TRUE(error.starts_with("quillbox: execute_command: ")) << error;
    // The result row goes to another table and is kept although the audit row failed.
    EXPECT_EQ(tool_results().size(), 1u);
}

// Commands are allowed by the policy here, so a request gets past it and fails at the connection.
class NoBridgeTest : public SdkWindowTest {
protected:
    // The fake bridge lives only as long as this constructor: it supplies a real loopback address
    // and is gone at the closing brace, so nothing of it listens there afterwards. GoogleTest runs
    // the constructor before SetUp, so the address is set in time.
    NoBridgeTest() {
        orva::test::FakeBridge gone;
        explicit_bridge_url = gone.base_url();
    }
    void before_window() override { write_policy(developer_policy(dir / "project")); }
};

TEST_F(NoBridgeTest, GitStatusShowsTheConnectionErrorAndTheRowsRecordIt) {
    open_two_file_project();
    click("Run git status (bridge)");
    ASSERT_EQ(shown_of("information").size(), 1u);
    const std::string text = shown_of("information")[0].text.toStdString();
    // The connection error is shown where the output would be, and it names the address that was
    // tried.
    EXPECT_NE(text.find(*explicit_bridge_url), std::string::npos) << text;
    const Json results = tool_results();
    ASSERT_EQ(results.size(), 1u);
    // Unlike a refused request, one that was tried and failed leaves a result row as well as an
    // audit row, both with success 0.
    EXPECT_EQ(results[0]["success"], 0);
    ASSERT_EQ(audit_rows().size(), 1u);
    EXPECT_EQ(audit_rows()[0]["success"], 0);
}

}  // namespace
}  // namespace quillbox::test
