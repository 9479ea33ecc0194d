// "Allow commands in this project…" on a real window and a real policy file: it names what
// will change, changes only that when the user agrees, keeps every other key of the file, and
// the policy label follows at once.

#include <QLabel>

#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

// Sets up a policy file in the test's own app data folder, triggers the window's action and then
// compares the question asked, the file on disk and the policy label. Each test writes its policy
// and queues its yes before the trigger, because the action takes both from there; with nothing
// queued in yes_no_answers the question counts as answered no. Every dialog lands in shown, which
// is not cleared between two triggers, so later counts include the earlier dialogs.
class AllowCommandsTest : public WindowTest {
protected:
    fs::path policy_file() const { return appdata_dir / "ORVA" / "execution_policy.json"; }
    void write_policy(const orva::Json& policy) const {
        orva::test::write_file(policy_file(), orva::json_text::file_text(policy));
    }
    // Parses the file anew on each call, so a check sees what is on disk at that moment and not
    // what the test wrote.
    orva::Json policy() const { return orva::json_text::read_file(policy_file()); }
    // fs::canonical resolves links and fails on a path that does not exist, so the folder has to
    // be created first.
    std::string canonical(const fs::path& folder) const {
        return orva::paths::utf8(fs::canonical(folder));
    }
};

TEST_F(AllowCommandsTest, NamesTheChangesAndWritesThemKeepingTheRestOfTheFile) {
    const fs::path project = open_two_file_project();
    // Each part that the action may change falls short in its own way: the mode blocks commands,
    // write_files is false, execute_commands is absent and the one root lies elsewhere. The last
    // two keys only have to survive.
    write_policy({{"mode", "suggest_only"},
                  {"permissions", {{"read_files", true}, {"write_files", false}}},
                  {"allowed_roots", orva::Json::array({"/elsewhere"})},
                  {"blocked_commands", orva::Json::array({"rm -rf /"})},
                  {"team_note", "kept by the hub"}});
    yes_no_answers.push_back(true);
    trigger("Allow commands in this project\u2026");

    ASSERT_EQ(shown_of("yes_no").size(), 1u);
    const std::string question = shown_of("yes_no").front().text.toStdString();
    for (const std::string& line :
         {std::string("mode: suggest_only \u2192 developer"),
          "allowed_roots: add " + canonical(project), std::string("grant execute_commands"),
          std::string("grant write_files"), orva::paths::utf8(policy_file())}) {
        EXPECT_NE(question.find(line), std::string::npos) << line << "\n" << question;
    }
    const orva::Json written = policy();
    EXPECT_EQ(written["mode"], "developer");
    // The project is added behind the root already there; arrays compare in order, so a replaced
    // or reordered list fails.
    EXPECT_EQ(written["allowed_roots"], orva::Json::array({"/elsewhere", canonical(project)}));
    // Comparing the whole object also catches a grant that nobody was asked about.
    EXPECT_EQ(
        written["permissions"],
        orva::Json({{"read_files", true}, {"write_files", true}, {"execute_commands", true}}));
    EXPECT_EQ(written["blocked_commands"], orva::Json::array({"rm -rf /"}));
    EXPECT_EQ(written["team_note"], "kept by the hub");
    EXPECT_EQ(policy_label()->text(), "Policy mode: developer");

    // Asked again, nothing is missing: it says so and asks nothing.
    trigger("Allow commands in this project\u2026");
    // The first question is still in the list, so a count of 1 means that no second one came.
    EXPECT_EQ(shown_of("yes_no").size(), 1u);
    ASSERT_EQ(shown_of("information").size(), 1u);
    EXPECT_EQ(shown_of("information").front().text,
              "The execution policy already lets commands run in this project.");
}

TEST_F(AllowCommandsTest, ChangesOnlyWhatIsMissingAndNothingOnNo) {
    const fs::path project = open_two_file_project();
    // A mode that runs commands and a root above the project: only the grants are missing.
    const orva::Json before = {
        {"mode", "full_local"},
        {"permissions", {{"execute_commands", true}}},
        {"allowed_roots", orva::Json::array({orva::paths::utf8(dir.path())})}};
    write_policy(before);
    // Both sides of the later comparison go through the parser and file_text, so it compares
    // content and would not notice a change of spacing alone.
    const std::string text_before = orva::json_text::file_text(policy());
    trigger("Allow commands in this project\u2026");  // answered no
    ASSERT_EQ(shown_of("yes_no").size(), 1u);
    const std::string question = shown_of("yes_no").front().text.toStdString();
    EXPECT_NE(question.find("grant write_files"), std::string::npos) << question;
    // With the colon, the search meets the form of a change line, such as "mode: suggest_only →
    // developer", and not the bare word.
    for (const char* unchanged : {"mode:", "allowed_roots:", "execute_commands"}) {
        EXPECT_EQ(question.find(unchanged), std::string::npos) << unchanged << "\n" << question;
    }
    EXPECT_EQ(orva::json_text::file_text(policy()), text_before);
    EXPECT_EQ(policy_label()->text(), "Policy mode: full_local");
}

TEST_F(AllowCommandsTest, WithoutAProjectItSaysToOpenOne) {
    trigger("Allow commands in this project\u2026");
    // Counts dialogs of every kind, so a question beside the message would fail too.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().text, "Open a project first.");
    // This test wrote no policy, so a file here could only come from the action.
    EXPECT_FALSE(fs::exists(policy_file()));
}

}  // namespace
}  // namespace quillbox::test
