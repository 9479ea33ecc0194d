// How the policy judges a request: mode x tool x permissions x parameters -> decision and
// reason. "@MODE@" in a policy stands for each of the modes that execute (the case runs once
// per mode, since they must be judged alike); "@T@" for the test's folder, which holds
// work/sub (the allowed root), work1 (a sibling whose name extends it), outside and proj/src.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "orva_client_sdk/tools/policy.h"
#include "orva_core/json_text.h"
#include "tests/tools/appdata_dir.h"

namespace orva {
namespace {

// Holds "execute_safe", the other name of execute_auto_project, and a padded name in capitals, so
// the rows also run through the normalising of the mode. Rows whose verdict differs between these
// modes, such as those for an unknown tool, must write their mode out instead of using "@MODE@".
constexpr std::array EXECUTING_MODES{"execute_auto_project", "execute_safe", "developer",
                                     "full_local", "  DEVELOPER "};

// For this value judge() removes the policy file instead of writing one, so the manager falls back
// to its defaults.
constexpr std::string_view NO_FILE = "";

// Grants every permission the rows ask for except actions_outside_project, so the cwd and project
// rules stay in force. The order of the fragments matters to the rows: "format" stands before
// "shutdown" and is therefore the one named when a command holds both. "Rm -Rf" has capitals to
// show that the fragment's own case does not matter either.
constexpr std::string_view GRANTED =
    R"({"mode": "@MODE@", "permissions": {"read_files": true, "write_files": true,
        "execute_commands": true, "internet_access": true, "install_packages": true,
        "delete_files": true},
        "allowed_roots": ["@T@/work"],
        "blocked_commands": ["format", "rd /s", "del /f", "shutdown", "Rm -Rf"]})";

// The grants are a number and a text, which count by their truth. actions_outside_project lifts
// the cwd rules and the hold on writes outside the project, but the blocked fragments still apply,
// as the SHUTDOWN row shows.
constexpr std::string_view GRANTED_OUTSIDE =
    R"({"mode": "@MODE@", "permissions": {"write_files": true, "execute_commands": 1,
        "actions_outside_project": "yes"},
        "allowed_roots": ["@T@/work"], "blocked_commands": ["shutdown"]})";

// Leaves blocked_commands out. The missing key means an empty list and not the default fragments,
// so "format c:" passes here.
constexpr std::string_view NO_FRAGMENTS =
    R"({"mode": "@MODE@", "permissions": {"execute_commands": true},
        "allowed_roots": ["@T@/work"]})";

// Grants commands but names no root. No working directory can then be accepted, and the refusal
// says that the list is empty instead of calling the cwd outside.
constexpr std::string_view NO_ROOTS =
    R"({"mode": "@MODE@", "permissions": {"execute_commands": true}})";

// The permissions are missing altogether, so each known tool tied to a permission is refused with
// that permission's name. The rows use this to pin which tool needs which permission, and the
// confirmation test below uses it as well.
constexpr std::string_view ONLY_MODE = R"({"mode": "@MODE@"})";

// Every key is present but holds an empty or zero value of a different kind. The rows show that a
// key being there grants nothing unless its value counts as true.
constexpr std::string_view FALSY_GRANTS =
    R"({"mode": "@MODE@", "permissions": {"read_files": 0, "write_files": "",
        "internet_access": null, "delete_files": [], "install_packages": {}}})";

// One request and the verdict it must get. Policy, parameters, project and reason may all hold
// "@T@", which judge() fills in: escaped where the text is JSON, plain where it is not.
struct JudgementCase {
    const char* name;
    std::string_view policy;  // file text; empty: no policy file
    // Passed on exactly as written, capitals and blanks included, since some rows test that the
    // name is matched regardless of them.
    std::string_view tool;
    std::string_view parameters;  // JSON text of any kind
    std::string_view project;     // empty: no project path
    bool allowed;
    // The full text is compared, so rewording a reason in the policy means changing the rows here.
    // It is empty for an allowed request.
    std::string_view reason;
};

// Cases show by name in test listings, not as raw bytes.
void PrintTo(const JudgementCase& c, std::ostream* out) {
    *out << c.name;
}

// The reason shows which rule spoke first, so the rows also fix the order: the mode, then the
// permission, then for commands the blocked fragments, then the cwd. For example, "rd /s x"
// without a cwd is refused for its fragment, not for the missing cwd. For writes, an empty target
// is skipped and each of the others must lie in the project: with file_path empty and path
// @T@/outside/b, the refusal names @T@/outside/b although directory_path is inside.
const JudgementCase CASES[] = {
    // Without a file: the defaults, suggest_only.
    {"default_read_file", NO_FILE, "read_file", R"({"path": "/etc"})", "", true, ""},
    {"default_execute", NO_FILE, "execute_command", R"({"command": "ls", "cwd": "@T@/work"})", "",
     false, "Mode suggest_only blocks execute_command"},
    {"default_web_search", NO_FILE, "web_search", "{}", "", false,
     "Permission 'internet_access' denied"},
    {"default_browser_text", NO_FILE, "browser_get_text", "{}", "", true, ""},
    {"default_unknown_tool", NO_FILE, "my_tool", "{}", "", false,
     "Mode suggest_only blocks my_tool"},
    {"default_name_case_blind", NO_FILE, " Read_File ", "{}", "", true, ""},
    {"default_name_case_blind_execute", NO_FILE, "Execute_Command", "{}", "", false,
     "Mode suggest_only blocks Execute_Command"},
    {"default_write_in_project", NO_FILE, "write_file", R"({"file_path": "@T@/proj/a"})",
     "@T@/proj", false, "Mode suggest_only blocks write_file"},

    // The observe and suggest modes run read-only tools, for their permission.
    {"observe_write", R"({"mode": "observe_only", "permissions": {"write_files": true}})",
     "write_file", "{}", "", false, "Mode observe_only blocks write_file"},
    {"observe_read_denied", R"({"mode": "observe_only", "permissions": {}})", "list_directory",
     "{}", "", false, "Permission 'read_files' denied"},
    {"suggest_fetch_granted",
     R"({"mode": "suggest_only", "permissions": {"internet_access": true}})", "fetch_url", "{}", "",
     true, ""},

    // The confirmation modes refuse every tool, whatever the permissions.
    {"confirm_each_read", R"({"mode": "confirm_each", "permissions": {"read_files": true}})",
     "read_file", "{}", "", false, "Action 'read_file' requires confirmation"},
    {"execute_confirmed_read", R"({"mode": "EXECUTE_CONFIRMED", "permissions": {}})", "read_file",
     "{}", "", false, "Action 'read_file' requires confirmation"},
    {"execute_confirmed_unknown", R"({"mode": "execute_confirmed"})", "my_tool", "{}", "", false,
     "Action 'my_tool' requires confirmation"},

    // A file with only a mode grants nothing, read_files included.
    {"only_mode_read", ONLY_MODE, "read_file", "{}", "", false, "Permission 'read_files' denied"},
    {"only_mode_image", ONLY_MODE, "analyze_image_content", "{}", "", false,
     "Permission 'read_files' denied"},
    {"only_mode_tree", ONLY_MODE, "build_project_knowledge_tree", "{}", "", false,
     "Permission 'read_files' denied"},
    {"only_mode_replace", ONLY_MODE, "replace_in_file", "{}", "", false,
     "Permission 'write_files' denied"},
    {"only_mode_create_dir", ONLY_MODE, "create_directory", "{}", "", false,
     "Permission 'write_files' denied"},
    {"only_mode_delete_dir", ONLY_MODE, "delete_directory", "{}", "", false,
     "Permission 'delete_files' denied"},
    {"only_mode_execute", ONLY_MODE, "execute_command", "{}", "", false,
     "Permission 'execute_commands' denied"},
    {"only_mode_install", ONLY_MODE, "install_package", "{}", "", false,
     "Permission 'install_packages' denied"},
    {"only_mode_search", ONLY_MODE, "search_in_files", "{}", "", false,
     "Permission 'read_files' denied"},
    {"only_mode_browser", ONLY_MODE, "browser_get_text", "{}", "", true, ""},
    {"only_mode_name_upper", ONLY_MODE, "EXECUTE_COMMAND", "{}", "", false,
     "Permission 'execute_commands' denied"},
    {"only_mode_name_blanks", ONLY_MODE, "execute_command ", "{}", "", false,
     "Permission 'execute_commands' denied"},

    // A tool the policy does not know escapes every rule, so only full_local runs one.
    {"unknown_auto_project", R"({"mode": "execute_auto_project"})", "my_tool", "{}", "", false,
     "Unknown tool 'my_tool' runs only in mode full_local"},
    {"unknown_developer", R"({"mode": "developer"})", "my_tool", "{}", "", false,
     "Unknown tool 'my_tool' runs only in mode full_local"},
    {"unknown_full_local", R"({"mode": "full_local"})", "my_tool", "{}", "", true, ""},
    {"falsy_read", FALSY_GRANTS, "read_file", "{}", "", false, "Permission 'read_files' denied"},
    {"falsy_write", FALSY_GRANTS, "write_file", "{}", "", false, "Permission 'write_files' denied"},
    {"falsy_internet", FALSY_GRANTS, "web_search", "{}", "", false,
     "Permission 'internet_access' denied"},
    {"falsy_delete", FALSY_GRANTS, "delete_file", "{}", "", false,
     "Permission 'delete_files' denied"},
    {"falsy_install", FALSY_GRANTS, "install_package", "{}", "", false,
     "Permission 'install_packages' denied"},

    // Blocked fragments: substring of the lower-cased command, first in list order, named as
    // written in the file; fragments with capitals block too.
    {"fragment_upper_command", GRANTED, "execute_command",
     R"({"command": "DEL /F build.log", "cwd": "@T@/work"})", "", false, "Blocked command: del /f"},
    {"fragment_inside_option", GRANTED, "execute_command",
     R"({"command": "git log --format=%H", "cwd": "@T@/work"})", "", false,
     "Blocked command: format"},
    {"fragment_list_order", GRANTED, "execute_command",
     R"({"command": "shutdown -h now && format c:", "cwd": "@T@/work"})", "", false,
     "Blocked command: format"},
    {"fragment_with_capitals", GRANTED, "execute_command",
     R"({"command": "rm -rf /", "cwd": "@T@/work"})", "", false, "Blocked command: Rm -Rf"},
    {"fragment_before_cwd_rules", GRANTED, "execute_command", R"({"command": "rd /s x"})", "",
     false, "Blocked command: rd /s"},
    {"fragment_in_command_list", GRANTED, "execute_command",
     R"({"command": ["FORMAT", "c:"], "cwd": "@T@/work"})", "", false, "Blocked command: format"},
    // ... and on the command's words, so that spacing, options written apart, a path to the
    // program or a list of words do not slip past.
    {"fragment_two_blanks", GRANTED, "execute_command",
     R"({"command": "rm  -rf /", "cwd": "@T@/work"})", "", false, "Blocked command: Rm -Rf"},
    {"fragment_tab", GRANTED, "execute_command", R"({"command": "rm\t-rf /", "cwd": "@T@/work"})",
     "", false, "Blocked command: Rm -Rf"},
    {"fragment_options_apart", GRANTED, "execute_command",
     R"({"command": "rm -r -f /", "cwd": "@T@/work"})", "", false, "Blocked command: Rm -Rf"},
    {"fragment_options_reordered", GRANTED, "execute_command",
     R"({"command": "/bin/rm -f --verbose -r /", "cwd": "@T@/work"})", "", false,
     "Blocked command: Rm -Rf"},
    {"fragment_word_list", GRANTED, "execute_command",
     R"({"command": ["rm", "-rf", "/"], "cwd": "@T@/work"})", "", false, "Blocked command: Rm -Rf"},
    {"fragment_inside_list_item", GRANTED, "execute_command",
     R"({"command": ["sh", "-c", "rm -r -f /"], "cwd": "@T@/work"})", "", false,
     "Blocked command: Rm -Rf"},
    {"fragment_switches_apart", GRANTED, "execute_command",
     R"({"command": "RD /Q /S build", "cwd": "@T@/work"})", "", false, "Blocked command: rd /s"},
    {"fragment_options_of_next_command", GRANTED, "execute_command",
     R"({"command": "rm -r build ; ls -f", "cwd": "@T@/work"})", "", true, ""},
    {"fragment_option_missing", GRANTED, "execute_command",
     R"({"command": "rm -r build", "cwd": "@T@/work"})", "", true, ""},
    {"no_fragments_key", NO_FRAGMENTS, "execute_command",
     R"({"command": "format c:", "cwd": "@T@/work"})", "", true, ""},
    {"command_allowed", GRANTED, "execute_command",
     R"({"command": "git status", "cwd": "@T@/work"})", "", true, ""},
    {"command_missing", GRANTED, "execute_command", R"({"cwd": "@T@/work/sub"})", "", true, ""},

    // The working directory rules.
    {"cwd_missing", GRANTED, "execute_command", R"({"command": "git status"})", "", false,
     "execute_command requires cwd within allowed_roots"},
    {"cwd_empty", GRANTED, "execute_command", R"({"command": "ls", "cwd": ""})", "", false,
     "execute_command requires cwd within allowed_roots"},
    {"cwd_null", GRANTED, "execute_command", R"({"command": "ls", "cwd": null})", "", false,
     "execute_command requires cwd within allowed_roots"},
    {"roots_empty", NO_ROOTS, "execute_command", R"({"command": "ls", "cwd": "@T@/work"})", "",
     false, "execute_command blocked: allowed_roots is empty"},
    {"cwd_is_root", GRANTED, "execute_command", R"({"command": "ls", "cwd": "@T@/work"})", "", true,
     ""},
    {"cwd_below_root", GRANTED, "execute_command", R"({"command": "ls", "cwd": "@T@/work/sub"})",
     "", true, ""},
    {"cwd_sibling", GRANTED, "execute_command", R"({"command": "ls", "cwd": "@T@/work1"})", "",
     false, "execute_command cwd outside allowed_roots: @T@/work1"},
    {"cwd_as_passed", GRANTED, "execute_command",
     R"({"command": "ls", "cwd": "@T@/work/../outside/"})", "", false,
     "execute_command cwd outside allowed_roots: @T@/work/../outside/"},
    {"cwd_not_text", GRANTED, "execute_command", R"({"command": "ls", "cwd": 5})", "", false,
     "execute_command cwd outside allowed_roots: 5"},
    {"outside_no_cwd", GRANTED_OUTSIDE, "execute_command", R"({"command": "ls"})", "", true, ""},
    {"outside_any_cwd", GRANTED_OUTSIDE, "execute_command",
     R"({"command": "ls", "cwd": "@T@/outside"})", "", true, ""},
    {"outside_fragments_still", GRANTED_OUTSIDE, "execute_command", R"({"command": "SHUTDOWN"})",
     "", false, "Blocked command: shutdown"},

    // Writes are held inside the project when a project path is given.
    {"write_outside_project", GRANTED, "write_file",
     R"({"file_path": "@T@/outside/a.txt", "content": "x"})", "@T@/proj", false,
     "Write outside project denied: @T@/outside/a.txt"},
    {"write_without_project", GRANTED, "write_file", R"({"file_path": "@T@/outside/a.txt"})", "",
     true, ""},
    {"write_in_project", GRANTED, "write_file", R"({"file_path": "@T@/proj/src/new.txt"})",
     "@T@/proj", true, ""},
    {"write_target_order", GRANTED, "replace_in_file",
     R"({"file_path": "", "path": "@T@/outside/b", "directory_path": "@T@/proj"})", "@T@/proj",
     false, "Write outside project denied: @T@/outside/b"},
    {"write_every_target_checked", GRANTED, "write_file",
     R"({"file_path": "@T@/proj/a", "path": "/etc/x"})", "@T@/proj", false,
     "Write outside project denied: /etc/x"},
    {"write_every_target_inside", GRANTED, "write_file",
     R"({"file_path": "@T@/proj/a", "directory_path": "@T@/proj/src"})", "@T@/proj", true, ""},
    {"write_directory_path", GRANTED, "create_directory", R"({"directory_path": "@T@/proj1"})",
     "@T@/proj", false, "Write outside project denied: @T@/proj1"},
    {"write_no_target", GRANTED, "create_directory", R"({"name": "x"})", "@T@/proj", true, ""},
    {"delete_outside_project", GRANTED, "delete_file", R"({"path": "@T@/outside/a"})", "@T@/proj",
     false, "Write outside project denied: @T@/outside/a"},
    {"write_target_not_text", GRANTED, "write_file", R"({"file_path": {"a": 1}})", "@T@/proj",
     false, "Write outside project denied: {\"a\": 1}"},
    {"write_outside_granted", GRANTED_OUTSIDE, "write_file", R"({"file_path": "@T@/outside/a"})",
     "@T@/proj", true, ""},
    {"read_not_contained", GRANTED, "read_file", R"({"path": "@T@/outside/a"})", "@T@/proj", true,
     ""},

    // Parameters of any JSON kind count as no parameters.
    {"params_list", GRANTED, "execute_command", R"(["ls", "@T@/work"])", "", false,
     "execute_command requires cwd within allowed_roots"},
    {"params_text", GRANTED, "execute_command", R"("format c:")", "", false,
     "execute_command requires cwd within allowed_roots"},
    {"params_null", GRANTED, "write_file", "null", "@T@/proj", true, ""},
    {"params_number", GRANTED, "delete_directory", "42", "@T@/proj", true, ""},
};

// Each row gets a fixture of its own, but the modes of a "@MODE@" row share one folder and one
// policy file, which judge() rewrites on each call.
class PolicyJudgement : public ::testing::TestWithParam<JudgementCase> {
protected:
    void SetUp() override {
        // Real folders, so that paths resolve as they would in use. Targets such as @T@/proj1 and
        // the new files are left missing on purpose, since a write may name something that does
        // not exist yet.
        for (const char* dir : {"work/sub", "work1", "outside", "proj/src"}) {
            std::filesystem::create_directories(env.temp / dir);
        }
    }

    // For plain text, namely project paths and expected reasons. The mode can be left out because
    // these hold no "@MODE@".
    std::string expand(std::string_view text, std::string_view mode = "") const {
        return test::replace_all(test::replace_all(text, "@T@", paths::utf8(env.temp.path())),
                                 "@MODE@", mode);
    }

    // The same inside JSON text: the folder's path as a JSON string holds it (its back
    // slashes escaped on Windows).
    std::string expand_json(std::string_view text, std::string_view mode = "") const {
        // dump() puts the path in quotes and escapes it. The outer quotes are cut off below
        // because the JSON text around "@T@" has its own. A folder C:\t, for instance, goes in as
        // C:\\t.
        const std::string quoted = Json(paths::utf8(env.temp.path())).dump();
        return test::replace_all(
            test::replace_all(text, "@T@", quoted.substr(1, quoted.size() - 2)), "@MODE@", mode);
    }

    // Runs one row under one mode: it puts the policy file in place, builds a manager on it, asks
    // once and compares both the verdict and the reason.
    void judge(const JudgementCase& c, std::string_view mode) {
        // A row can run under several modes, so a failure has to say which one it was.
        SCOPED_TRACE(std::string("mode ") + std::string(mode));
        if (c.policy.empty()) {
            // Removing a file that is not there is no error for std::filesystem::remove, so this
            // also works in a fresh folder.
            std::filesystem::remove(env.policy_file());
        } else {
            env.write_policy(expand_json(c.policy, mode));
        }
        // Built after the file is in place and anew for each mode, so nothing read for the
        // previous mode can reach this one.
        PolicyManager policy(env.paths());
        // Stays unset for a row without a project. Writes are then not held to any folder, as the
        // row write_without_project expects.
        std::optional<std::string> project;
        if (!c.project.empty()) {
            project = expand(c.project);
        }
        // The parameters go through the JSON parser, so a row can hand over a list, a text, a
        // number or null as well as an object.
        const PolicyDecision decision =
            policy.check_tool_allowed(c.tool, json_text::parse(expand_json(c.parameters)), project);
        EXPECT_EQ(decision.allowed, c.allowed);
        // The reason is expanded as plain text, because a refusal quotes the path itself and not
        // its JSON form.
        EXPECT_EQ(decision.reason, expand(c.reason));
    }

    test::AppDataDir env;
};

TEST_P(PolicyJudgement, DecidesAndGivesTheReason) {
    const JudgementCase& c = GetParam();
    // A row that names its mode itself, or has no policy file, would give the same run for every
    // mode, so it is judged once.
    if (c.policy.find("@MODE@") == std::string_view::npos) {
        judge(c, "");
        return;
    }
    // The expected verdict and reason are the same for each mode here, so a rule that treated one
    // of them differently would fail.
    for (const char* mode : EXECUTING_MODES) {
        judge(c, mode);
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores. With it, a single row can be picked by a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, PolicyJudgement, ::testing::ValuesIn(CASES),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A row for the question whether a request needs the user's confirmation, which is asked apart
// from whether it is allowed.
struct ConfirmationCase {
    const char* name;
    std::string_view mode;
    std::string_view tool;
    // JSON text of whatever kind; what is not an object counts as no parameters.
    std::string_view parameters;
    bool expected;
};

// Cases show by name in test listings, not as raw bytes.
void PrintTo(const ConfirmationCase& c, std::ostream* out) {
    *out << c.name;
}

// Installing, deleting and running commands ask in the modes listed, full_local included for
// delete_file. write_file asks only when overwrite counts as true, so "yes" asks and false does
// not, and the same key on replace_in_file changes nothing. The list ["overwrite"] is not an
// object and so sets no such key. In confirm_each and execute_confirmed even a reading or unknown
// tool asks.
const ConfirmationCase CONFIRMATION_CASES[] = {
    {"install_package", "developer", "install_package", "{}", true},
    {"delete_directory", "developer", "delete_directory", "{}", true},
    {"delete_file", "full_local", "delete_file", "{}", true},
    {"execute_command", "suggest_only", "execute_command", "{}", true},
    {"write_without_overwrite", "developer", "write_file", R"({"file_path": "a"})", false},
    {"write_overwrite_false", "developer", "write_file", R"({"overwrite": false})", false},
    {"write_overwrite_true", "developer", "write_file", R"({"overwrite": true})", true},
    {"write_overwrite_truthy", "developer", "write_file", R"({"overwrite": "yes"})", true},
    {"write_params_list", "developer", "write_file", R"(["overwrite"])", false},
    {"replace_overwrite", "developer", "replace_in_file", R"({"overwrite": true})", false},
    {"read_file", "developer", "read_file", "{}", false},
    {"unknown_tool", "observe_only", "my_tool", "{}", false},
    {"confirm_each_read", "confirm_each", "read_file", "{}", true},
    {"execute_confirmed_unknown", "execute_confirmed", "my_tool", "null", true},
};

// Holds no folder of its own, because these rows name no real paths; the test body makes the one
// that the policy file needs.
class PolicyConfirmation : public ::testing::TestWithParam<ConfirmationCase> {};

TEST_P(PolicyConfirmation, AsksWhereTheRulesSay) {
    const ConfirmationCase& c = GetParam();
    test::AppDataDir env;
    // The policy grants no permission at all, so a true answer shows that confirmation does not
    // depend on the grant. The execute_command row asks even in suggest_only, where the request
    // itself would be refused.
    env.write_policy(test::replace_all(ONLY_MODE, "@MODE@", c.mode));
    const PolicyManager policy(env.paths());
    // Only a yes or no comes back, so the row's name is what tells which rule failed.
    EXPECT_EQ(policy.requires_confirmation(c.tool, json_text::parse(c.parameters)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolicyConfirmation, ::testing::ValuesIn(CONFIRMATION_CASES),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace orva
