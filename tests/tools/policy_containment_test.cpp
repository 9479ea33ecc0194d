// Containment of working directories and write targets, on a real tree with real symbolic
// links: a link cannot carry a path out of its root, ".." cannot climb out, a sibling whose
// name extends the root's stays outside, and relative paths count from the request's cwd or
// the project, never from the process's working directory.
//
//   @T@/work/sub            the allowed root and a folder in it
//   @T@/work/escape      -> @T@/outside
//   @T@/work_link        -> @T@/work
//   @T@/work1               a sibling whose name extends the root's
//   @T@/proj/src            the project
//   @T@/proj/escape      -> @T@/outside
//   @T@/proj/to_fs_root  -> /
//   @T@/proj_link        -> @T@/proj
//   @T@/proj2

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "orva_client_sdk/tools/policy.h"
#include "orva_core/json_text.h"
#include "tests/support/skips.h"
#include "tests/tools/appdata_dir.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

// A row of the working directory and write target tables. The path keeps its "@T@" mark until at()
// fills it in, because the test's folder is known only at run time. The flag picks the expected
// verdict and also whether the reason text is compared, since only a refusal is checked for one.
struct ContainmentCase {
    const char* name;
    std::string_view path;  // cwd of execute_command, or file_path of write_file
    bool inside;
};

// Cases show by name in test listings, not as raw bytes.
void PrintTo(const ContainmentCase& c, std::ostream* out) {
    *out << c.name;
}

// Each test gets its own folder tree, because googletest builds a new fixture object per test. The
// TEST_F tests on this fixture have no parameter, so they must not call GetParam().
class Containment : public ::testing::TestWithParam<ContainmentCase> {
protected:
    void SetUp() override {
        // This comes before previous_cwd is set, so TearDown has to cope with a setup that stopped
        // here.
        QUILLBOX_SKIP_WITHOUT_SYMLINKS();  // the tree is made of links
        // Creating "work/sub" also creates "work". The folders must come first, because a link can
        // only be made in a parent folder that exists.
        for (const char* dir : {"work/sub", "work1", "outside", "proj/src", "proj2"}) {
            fs::create_directories(env.temp / dir);
        }
        // The target is the first argument and the link the second. Swapped, the call would fail,
        // as "outside" already exists.
        fs::create_directory_symlink(env.temp / "outside", env.temp / "work/escape");
        fs::create_directory_symlink(env.temp / "work", env.temp / "work_link");
        fs::create_directory_symlink(env.temp / "outside", env.temp / "proj/escape");
        fs::create_directory_symlink("/", env.temp / "proj/to_fs_root");
        fs::create_directory_symlink(env.temp / "proj", env.temp / "proj_link");
        // Taken last, so an empty value means that setup did not finish and the process has not
        // been moved.
        previous_cwd = fs::current_path();
    }

    // googletest runs this after a skipped or failed SetUp too. The working directory belongs to
    // the whole process, so a test that changes it would otherwise affect the tests after it.
    void TearDown() override {
        if (!previous_cwd.empty()) {
            fs::current_path(previous_cwd);
        }
    }

    // Puts the path in as plain text, without JSON escaping. Text without the mark, such as "/",
    // stays as it is.
    std::string at(std::string_view text) const {
        return test::replace_all(text, "@T@", paths::utf8(env.temp.path()));
    }

    // The root is joined into the JSON before at() runs over the whole text, so callers pass it
    // with "@T@" still inside. The file is written before the manager is built, as no reload
    // follows.
    PolicyManager command_policy(std::string_view root) const {
        env.write_policy(at(R"({"mode": "developer", "permissions": {"execute_commands": true},
                               "allowed_roots": [")" +
                            std::string(root) + R"("]})"));
        return PolicyManager(env.paths());
    }

    // Sets no allowed_roots, so the verdict on a write rests on the project path handed to the
    // check.
    PolicyManager write_policy() const {
        env.write_policy(R"({"mode": "developer", "permissions": {"write_files": true}})");
        return PolicyManager(env.paths());
    }

    // The policy from command_policy() blocks no commands, so "make" passes and the cwd alone
    // decides.
    static Json command_in(const std::string& cwd) {
        return Json{{"command", "make"}, {"cwd", cwd}};
    }

    test::AppDataDir env;
    fs::path previous_cwd;
};

// The row dot_dot_after_link tells real resolution from text folding. Following the link first,
// work/escape is @T@/outside, its ".." is @T@, and the result @T@/outside is refused. Folding the
// text first would give @T@/work/outside, which looks as if it were inside. In
// sibling_extending_name, "@T@/work" is a plain text prefix of "@T@/work1", so a bare prefix
// comparison would wrongly admit it.
const ContainmentCase CWD_CASES[] = {
    {"root_itself", "@T@/work", true},
    {"root_trailing_separator", "@T@/work/", true},
    {"below_root", "@T@/work/sub", true},
    {"dot_components", "@T@/work/./sub/.", true},
    {"dot_dot_back_in", "@T@/work/sub/../sub", true},
    {"dot_dot_escape", "@T@/work/../outside", false},
    {"dot_dot_above_root", "@T@/work/sub/../..", false},
    {"sibling_extending_name", "@T@/work1", false},
    {"link_inside_pointing_out", "@T@/work/escape", false},
    {"below_link_pointing_out", "@T@/work/escape/deeper", false},
    {"dot_dot_after_link", "@T@/work/escape/../outside", false},
    {"link_to_root", "@T@/work_link", true},
    {"below_link_to_root", "@T@/work_link/sub", true},
    {"missing_folder_below_root", "@T@/work/not/yet", true},
    {"filesystem_root", "/", false},
};

TEST_P(Containment, WorkingDirectoryLiesInTheAllowedRoot) {
    const ContainmentCase& c = GetParam();
    const PolicyManager policy = command_policy("@T@/work");
    const std::string cwd = at(c.path);
    const PolicyDecision decision = policy.check_tool_allowed("execute_command", command_in(cwd));
    EXPECT_EQ(decision.allowed, c.inside) << decision.reason;
    if (!c.inside) {
        // The reason quotes the cwd as the request gave it, with its dots and links unresolved.
        EXPECT_EQ(decision.reason, "execute_command cwd outside allowed_roots: " + cwd);
    }
}

// The last argument names each test after its row. googletest accepts only unique names of
// letters, digits and underscores here, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, Containment, ::testing::ValuesIn(CWD_CASES),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A fixture name of its own keeps the tables apart: every TEST_P on a fixture runs with each table
// instantiated for it, so on Containment the write test would also get the cwd rows.
class WriteContainment : public Containment {};

// Most targets do not exist, so the links in the existing front part must be followed even when
// the tail is missing: proj/escape/a/b/c.txt lands in @T@/outside/a/b/c.txt. In dot_dot_escape,
// the two ".." lead from proj/src up to @T@, and from there into outside.
const ContainmentCase WRITE_CASES[] = {
    {"new_file_in_project", "@T@/proj/src/new.txt", true},
    {"project_itself", "@T@/proj", true},
    {"through_link_to_project", "@T@/proj_link/src/new.txt", true},
    {"new_file_below_link_out", "@T@/proj/escape/new.txt", false},
    {"new_folder_below_link_out", "@T@/proj/escape/a/b/c.txt", false},
    {"link_to_filesystem_root", "@T@/proj/to_fs_root/etc/passwd", false},
    {"dot_dot_escape", "@T@/proj/src/../../outside/x", false},
    {"dot_dot_to_sibling", "@T@/proj/../proj2/x", false},
    {"sibling_extending_name", "@T@/proj2/x", false},
};

TEST_P(WriteContainment, TargetLiesInTheProject) {
    const ContainmentCase& c = GetParam();
    const PolicyManager policy = write_policy();
    const std::string target = at(c.path);
    // The project is given directly, through a link and with a trailing separator. The verdict
    // must be the same for each spelling, so both sides of the comparison need resolving.
    for (const std::string& project : {at("@T@/proj"), at("@T@/proj_link"), at("@T@/proj/")}) {
        SCOPED_TRACE("project " + project);
        const PolicyDecision decision =
            policy.check_tool_allowed("write_file", Json{{"file_path", target}}, project);
        EXPECT_EQ(decision.allowed, c.inside) << decision.reason;
        if (!c.inside) {
            EXPECT_EQ(decision.reason, "Write outside project denied: " + target);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteContainment, ::testing::ValuesIn(WRITE_CASES),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// The cwd @T@/work/sub does not begin with the text "@T@/work_link", so it is admitted only if the
// root is resolved too. The refused sibling shows that a linked root does not admit everything.
TEST_F(Containment, AllowedRootGivenThroughALinkIsResolved) {
    const PolicyManager policy = command_policy("@T@/work_link");
    EXPECT_TRUE(
        policy.check_tool_allowed("execute_command", command_in(at("@T@/work/sub"))).allowed);
    EXPECT_FALSE(policy.check_tool_allowed("execute_command", command_in(at("@T@/work1"))).allowed);
}

struct RelativeCase {
    const char* name;
    std::string_view tool;
    std::string_view parameters;  // JSON text
    std::string_view project;     // empty: no project path
    bool allowed;
};

void PrintTo(const RelativeCase& c, std::ostream* out) {
    *out << c.name;
}

// Relative paths count from the request's cwd, else from the project folder, never from the
// folder the process stands in (here @T@/proj/src/deep, so that a ".." from there would still
// be inside the project, and @T@/work/sub for commands).
const RelativeCase RELATIVE_CASES[] = {
    {"write_climbs_out_of_project", "write_file", R"({"file_path": "../evil.txt"})", "@T@/proj",
     false},
    {"write_below_project", "write_file", R"({"file_path": "src/new.txt"})", "@T@/proj", true},
    {"write_from_request_cwd", "write_file", R"({"file_path": "../x", "cwd": "@T@/proj/src"})",
     "@T@/proj", true},
    {"write_out_of_request_cwd", "write_file", R"({"file_path": "../../x", "cwd": "@T@/proj/src"})",
     "@T@/proj", false},
    {"write_relative_cwd_from_project", "write_file", R"({"path": "../a", "cwd": "src"})",
     "@T@/proj", true},
    {"write_through_link", "write_file", R"({"file_path": "escape/x"})", "@T@/proj", false},
    {"command_cwd_from_project", "execute_command", R"({"command": "make", "cwd": "sub"})",
     "@T@/work", true},
    {"command_cwd_climbs_out", "execute_command", R"({"command": "make", "cwd": "../outside"})",
     "@T@/work", false},
    {"command_cwd_without_project", "execute_command", R"({"command": "make", "cwd": "."})", "",
     false},
};

// Does not derive from Containment, so the rows that need no link can run where links cannot be
// made.
class RelativePaths : public ::testing::TestWithParam<RelativeCase> {
protected:
    void SetUp() override {
        // Saved before anything can skip, which lets TearDown restore it without a check.
        previous_cwd = fs::current_path();
        for (const char* dir : {"work/sub", "outside", "proj/src/deep"}) {
            fs::create_directories(env.temp / dir);
        }
        // The name is turned into a std::string because comparing two const char* would compare
        // addresses. The row and this text must be renamed together: without the link, "escape/x"
        // is merely a missing path inside the project.
        if (std::string(GetParam().name) == "write_through_link") {
            QUILLBOX_SKIP_WITHOUT_SYMLINKS();
            fs::create_directory_symlink(env.temp / "outside", env.temp / "proj/escape");
        }
    }

    void TearDown() override { fs::current_path(previous_cwd); }

    std::string at(std::string_view text) const {
        return test::replace_all(text, "@T@", paths::utf8(env.temp.path()));
    }

    // As at(), inside JSON text, where a Windows path's back slashes are escaped.
    std::string json_at(std::string_view text) const {
        // dump() gives a quoted JSON string, and dropping its first and last character leaves the
        // escaped path without the quotes.
        const std::string quoted = Json(paths::utf8(env.temp.path())).dump();
        return test::replace_all(text, "@T@", quoted.substr(1, quoted.size() - 2));
    }

    test::AppDataDir env;
    fs::path previous_cwd;
};

TEST_P(RelativePaths, CountFromTheRequestNotTheProcess) {
    const RelativeCase& c = GetParam();
    env.write_policy(json_at(R"({"mode": "developer", "permissions": {"write_files": true,
                           "execute_commands": true}, "allowed_roots": ["@T@/work"]})"));
    const PolicyManager policy(env.paths());
    for (const char* process_cwd : {"proj/src/deep", "work/sub"}) {
        SCOPED_TRACE(std::string("process in ") + process_cwd);
        // The process moves after the manager is built, so the same policy object is asked from
        // both places. From proj/src/deep, "../evil.txt" would count as proj/src/evil.txt and pass
        // if the process folder were used, and from work/sub a cwd of "." would pass likewise.
        fs::current_path(env.temp / process_cwd);
        // Left unset for a row without a project, which is not the same as passing an empty path.
        std::optional<std::string> project;
        if (!c.project.empty()) {
            project = at(c.project);
        }
        const PolicyDecision decision =
            policy.check_tool_allowed(c.tool, json_text::parse(json_at(c.parameters)), project);
        EXPECT_EQ(decision.allowed, c.allowed) << decision.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RelativePaths, ::testing::ValuesIn(RELATIVE_CASES),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(Containment, AnyOfSeveralRootsAdmitsAndEmptyEntriesAdmitNothing) {
    env.write_policy(at(R"({"mode": "developer", "permissions": {"execute_commands": true},
                           "allowed_roots": ["", "@T@/outside", "@T@/work"]})"));
    const PolicyManager policy(env.paths());
    EXPECT_TRUE(policy.check_tool_allowed("execute_command", command_in(at("@T@/work"))).allowed);
    EXPECT_TRUE(
        policy.check_tool_allowed("execute_command", command_in(at("@T@/outside"))).allowed);
    // With the process in proj, an empty root read as the current folder would match the cwd ".",
    // so this refusal shows that the empty entry is not read that way.
    fs::current_path(env.temp / "proj");
    EXPECT_FALSE(policy.check_tool_allowed("execute_command", command_in(".")).allowed);
}

}  // namespace
}  // namespace orva
