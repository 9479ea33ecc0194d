// The editor's command line: the folder and files that a launcher or a shell hands over,
// --wait, --version and --help.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/command_line.h"
#include "orva_core/process.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace quillbox {
namespace {

// Checks how command-line arguments turn into an EditorCall, first inside the test process and
// then through the built program. The in-process tests call read_editor_call on a temporary folder
// tree and compare the fields it returns. The Program tests go through run_editor, which starts
// the real executable, and look at its exit code and output. They set up the environment with
// guards before the child starts, so the guards have to live until run_editor returns.
TEST(EditorCall, ReadsTheFolderTheFilesAndTheFlags) {
    orva::test::TempDir dir;
    fs::create_directories(dir / "project");
    fs::create_directories(dir / "-dashed");
    orva::test::write_file(dir / "file.txt", "");
    orva::test::write_file(dir / "project" / "in.txt", "");
    // The .git entry makes repo a work tree, so deep.cpp, one level further down in src, must
    // resolve to repo and not to src. file.txt has no such parent and resolves to its own folder.
    orva::test::write_file(dir / "repo" / ".git" / "HEAD", "");
    orva::test::write_file(dir / "repo" / "src" / "deep.cpp", "");
    const std::string project = (dir / "project").string();
    const std::string file = (dir / "file.txt").string();
    const std::string deep = (dir / "repo" / "src" / "deep.cpp").string();
    using Files = std::vector<fs::path>;
    struct Case {
        std::vector<std::string> arguments;
        // Rows fill these three by position. All are bool, so a changed order would still compile
        // and quietly swap the expectations.
        bool version, help, wait;
        std::optional<fs::path> folder;
        Files files;
        // An error does not blank the other fields: "--bogus" followed by the project still
        // expects that folder, and a missing second file still leaves file.txt in the list.
        std::string error_part;  // empty: no error
    } cases[] = {
        {{}, false, false, false, std::nullopt, {}, ""},
        {{project}, false, false, false, dir / "project", {}, ""},
        {{"--version"}, true, false, false, std::nullopt, {}, ""},
        {{"-h"}, false, true, false, std::nullopt, {}, ""},
        // Before Qt has taken its options: the flag is still seen.
        {{"-platform", "--version"}, true, false, false, std::nullopt, {}, "-platform"},
        {{"--", (dir / "-dashed").string()}, false, false, false, dir / "-dashed", {}, ""},
        {{"--bogus", project}, false, false, false, dir / "project", {}, "unknown option --bogus"},
        {{project, project}, false, false, false, dir / "project", {}, "one folder at most"},
        {{(dir / "missing").string()},
         false,
         false,
         false,
         std::nullopt,
         {},
         "not a folder or file"},
        {{""}, false, false, false, std::nullopt, {}, "not a folder or file"},
        // Files: the project is the git work tree of the first, else its folder.
        {{file}, false, false, false, dir.path(), {dir / "file.txt"}, ""},
        {{deep, file},
         false,
         false,
         false,
         dir / "repo",
         {dir / "repo" / "src" / "deep.cpp", dir / "file.txt"},
         ""},
        {{"--wait", deep},
         false,
         false,
         true,
         dir / "repo",
         {dir / "repo" / "src" / "deep.cpp"},
         ""},
        {{"--wait"}, false, false, true, std::nullopt, {}, "--wait needs a file"},
        // After a folder, a relative file is looked for in the folder.
        {{project, "in.txt"},
         false,
         false,
         false,
         dir / "project",
         {dir / "project" / "in.txt"},
         ""},
        {{project, file, "nothing.txt"},
         false,
         false,
         false,
         dir / "project",
         {dir / "file.txt"},
         "not a file"},
        {{file, project}, false, false, false, dir.path(), {dir / "file.txt"}, "only first"},
    };
    for (const Case& c : cases) {
        // All rows share the same expectation lines, so the trace is what tells which arguments
        // failed.
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const EditorCall call = read_editor_call(c.arguments);
        EXPECT_EQ(call.version, c.version);
        EXPECT_EQ(call.help, c.help);
        EXPECT_EQ(call.wait, c.wait);
        EXPECT_EQ(call.folder, c.folder);
        EXPECT_EQ(call.files, c.files);
        // Needs its own branch, because find("") succeeds on any string and would let an
        // unexpected error pass.
        if (c.error_part.empty()) {
            EXPECT_EQ(call.error, "");
        } else {
            EXPECT_NE(call.error.find(c.error_part), std::string::npos) << call.error;
        }
    }
}

TEST(EditorCall, ARelativeFolderIsTakenFromTheWorkingDirectory) {
    orva::test::TempDir dir;
    fs::create_directories(dir / "project");
    // The working directory belongs to the whole process, so it is kept here and put back for the
    // tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const EditorCall call = read_editor_call({"project"});
    // Restored before the checks and before the temporary folder goes away. The folder must
    // already be absolute by now: a result left as "project" would not equal dir / "project".
    fs::current_path(before);
    EXPECT_EQ(call.error, "");
    EXPECT_EQ(call.folder, dir / "project");
}

// Runs the quillbox program with the given arguments and waits for its result, with standard
// output and standard error kept apart.
orva::process::Result run_editor(const std::vector<std::string>& arguments) {
    // The link points at the running test binary, so the program is found next to it whatever the
    // working directory is. This relies on Linux's /proc and on both binaries being built into one
    // folder.
    auto program = fs::read_symlink("/proc/self/exe").parent_path() / "quillbox";
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    orva::process::Options options;
    options.capture_stderr = true;
    // Bounds the wait if a call that should end at once opens its window and stays in the event
    // loop.
    options.timeout = std::chrono::seconds(30);
    return orva::process::run(argv, options);
}

TEST(Program, VersionAndHelpNeedNoDisplay) {
    orva::test::EnvGuard display("DISPLAY", std::nullopt);
    orva::test::EnvGuard wayland("WAYLAND_DISPLAY", std::nullopt);
    orva::test::EnvGuard platform("QT_QPA_PLATFORM", std::nullopt);
    const auto version = run_editor({"--version"});
    EXPECT_EQ(version.exit_code, 0) << version.error_output;
    EXPECT_EQ(version.output, version_text() + "\n");
    const auto help = run_editor({"--help"});
    EXPECT_EQ(help.exit_code, 0) << help.error_output;
    // Compared with nothing added, unlike the version text, which the program prints with a line
    // break after it.
    EXPECT_EQ(help.output, usage_text());
}

TEST(Program, AWrongCallEndsBeforeTheWindowWithCode2) {
    orva::test::TempDir dir;
    // Lets Qt start without a display, so that exit code 2 reflects the wrong call and not a
    // failed Qt start.
    orva::test::EnvGuard platform("QT_QPA_PLATFORM", "offscreen");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{(dir / "missing").string()},
         "quillbox: not a folder or file: '" + (dir / "missing").string()},
        {{"--wait"}, "quillbox: --wait needs a file to wait for"},
        {{dir.path().string(), dir.path().string()}, "quillbox: one folder at most"},
    };
    for (const Case& c : cases) {
        const auto result = run_editor(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << result.error_output;
        // A partial match, since the usage text follows in the same stream; the first message
        // therefore stops before whatever comes after the path.
        EXPECT_NE(result.error_output.find(c.message), std::string::npos) << result.error_output;
        EXPECT_NE(result.error_output.find("Usage: quillbox"), std::string::npos);
    }
}

}  // namespace
}  // namespace quillbox
