#include "orva_core/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace {

using namespace std::chrono_literals;
using orva::process::Options;
using orva::process::ProcessError;
using orva::process::ProcessTimeout;
using orva::process::run;
namespace fs = std::filesystem;

Options within(std::chrono::milliseconds timeout) {
    Options options;
    options.timeout = timeout;
    return options;
}

// The stand-in program built beside the tests, with its mode and arguments.
std::vector<std::string> stand_in(std::vector<std::string> args) {
    args.insert(args.begin(), orva::paths::utf8(orva::test::built_program("stand_in")));
    return args;
}

class ProcessTest : public ::testing::Test {
protected:
    orva::test::TempDir dir_;
};

TEST_F(ProcessTest, ExitCodes) {
    for (const int code : {0, 3, 255}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(run(stand_in({"exit", std::to_string(code)})).exit_code, code);
    }
}

TEST_F(ProcessTest, AProgramEndedByASignalHasNoExitCode) {
    if constexpr (orva::platform::is_windows) {
        GTEST_SKIP() << "Windows ends programs without signals";
    }
    EXPECT_EQ(run({"sh", "-c", "kill -9 $$"}).exit_code, -1);
}

TEST_F(ProcessTest, ArgumentsReachTheProgramVerbatim) {
    // No shell in between: nothing is split, expanded or globbed; quotes, back slashes and
    // text outside ASCII survive the system's command line.
    const auto result =
        run(stand_in({"args", "a b", "$HOME", "*", "'q'", "", "\"x\"", "c:\\dir\\", "Zürich ✓"}));

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "a b|$HOME|*|'q'||\"x\"|c:\\dir\\|Zürich ✓|");
}

TEST_F(ProcessTest, OutputLineBreaksBecomeLineFeeds) {
    const auto result = run(stand_in({"bytes", "6f6e650d0a74776f0d74687265650a"}));

    EXPECT_EQ(result.output, "one\ntwo\nthree\n");
}

TEST_F(ProcessTest, InvalidUtf8InOutputIsReplaced) {
    const auto result = run(stand_in({"bytes", "61ff62"}));

    EXPECT_EQ(result.output,
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(ProcessTest, StandardErrorIsCapturedOnlyWhenAsked) {
    const auto discarded = run(stand_in({"both"}));
    EXPECT_EQ(discarded.output, "out\n");
    EXPECT_EQ(discarded.error_output, "");

    Options options;
    options.capture_stderr = true;
    const auto captured = run(stand_in({"both"}), options);
    EXPECT_EQ(captured.output, "out\n");
    EXPECT_EQ(captured.error_output, "err\n");
}

TEST_F(ProcessTest, LargeOutputOnBothStreamsDoesNotDeadlock) {
    // Far beyond a pipe's buffer on each stream, standard error first: a runner that read
    // only standard output until its end would wait for ever.
    Options options;
    options.capture_stderr = true;
    options.timeout = 30s;

    const auto result = run(stand_in({"big", "5000000", "3000000"}), options);

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, std::string(5000000, 'o'));
    EXPECT_EQ(result.error_output, std::string(3000000, 'e'));
}

TEST_F(ProcessTest, StandardInputIsEmpty) {
    // A child that reads its input must see its end at once, not hang on ours.
    const auto result = run(stand_in({"cat"}), within(5s));

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "");
}

TEST_F(ProcessTest, NoDescriptorOfOursIsInherited) {
    // A descriptor opened without close-on-exec, as std::fstream opens its files.
    const auto inherited = orva::test::child_sees_an_inheritable_handle(dir_.path());
    if (!inherited) {
        GTEST_SKIP() << "no way here to look for the handle from the child";
    }
    EXPECT_FALSE(*inherited);
}

TEST_F(ProcessTest, WorkingDirectory) {
    Options options;
    options.working_dir = dir_.path();

    EXPECT_EQ(run(stand_in({"pwd"}), options).output, orva::paths::utf8(dir_.path()) + "\n");

    options.working_dir = dir_ / "absent";
    EXPECT_THROW(run(stand_in({"pwd"}), options), ProcessError);
}

TEST_F(ProcessTest, ProgramThatCannotStart) {
    const fs::path not_executable = dir_ / "plain.sh";
    orva::test::write_file(not_executable, "#!/bin/sh\nexit 0\n");
    const std::string cases[] = {"quillbox-no-such-program-7f3a",
                                 orva::paths::utf8(dir_ / "absent"),
                                 orva::paths::utf8(not_executable), orva::paths::utf8(dir_.path())};
    for (const auto& program : cases) {
        SCOPED_TRACE(program);
        try {
            run({program, "--version"});
            FAIL() << "started";
        } catch (const ProcessTimeout&) {
            FAIL() << "a time-out instead of a start failure";
        } catch (const ProcessError& error) {
            EXPECT_NE(std::string(error.what()).find(program), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(run({}), ProcessError);
}

// A bare name means the first program of that name in a folder of PATH, never one that
// merely lies in the current folder or beside us (Windows looks there first by default).
TEST_F(ProcessTest, ABareNameIsLookedUpOnPathAlone) {
    const fs::path built = orva::test::built_program("stand_in");
    const fs::path current = dir_ / "current";
    fs::create_directory(current);
    fs::copy_file(built, current / ("copied" + std::string(orva::platform::executable_suffix)));
    const fs::path empty = dir_ / "empty";
    fs::create_directory(empty);

    const fs::path before = fs::current_path();
    fs::current_path(current);
    struct Case {
        const char* name;
        fs::path path_folder;
        std::optional<int> exit_code;  // std::nullopt: not found
    };
    const Case cases[] = {
        {"stand_in", empty, std::nullopt},
        {"copied", empty, std::nullopt},
        {"stand_in", built.parent_path(), 7},
        {"copied", current, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with PATH " + orva::paths::utf8(c.path_folder));
        orva::test::EnvGuard path("PATH", orva::paths::utf8(c.path_folder));
        if (c.exit_code) {
            EXPECT_EQ(run({c.name, "exit", "7"}).exit_code, *c.exit_code);
        } else {
            EXPECT_THROW(run({c.name, "exit", "7"}), ProcessError);
        }
    }
    fs::current_path(before);
}

// A child that starts a grandchild, which writes its process id to `pid_file` and sleeps,
// holding the child's standard output where the system lets a child share it.
std::vector<std::string> grandchild_holding_the_pipe(const std::string& pid_file) {
    if constexpr (orva::platform::is_windows) {
        return stand_in({"spawn", "30000", pid_file});
    }
    return {"sh", "-c", "\"$0\" sleep 30000 \"$1\" & wait", stand_in({})[0], pid_file};
}

TEST_F(ProcessTest, TimeOutKillsTheChildAndWhatItStarted) {
    const std::string pid_file = orva::paths::utf8(dir_ / "grandchild.pid");
    struct Case {
        std::string name;
        std::vector<std::string> argv;
        std::chrono::milliseconds timeout;  // long enough for the grandchild to start
    };
    const Case cases[] = {
        {"sleeping", stand_in({"sleep", "30000"}), 300ms},
        {"closed its output", stand_in({"quiet-sleep", "30000"}), 300ms},
        {"grandchild holds the pipe", grandchild_holding_the_pipe(pid_file), 3000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();

        EXPECT_THROW(run(c.argv, within(c.timeout)), ProcessTimeout);

        EXPECT_LT(std::chrono::steady_clock::now() - start, c.timeout + 3s);
        EXPECT_TRUE(orva::test::no_child_left()) << "every child is reaped";
    }
    const std::string pid_text = orva::test::read_file(pid_file);
    ASSERT_FALSE(pid_text.empty());
    EXPECT_TRUE(orva::test::process_ends(std::stoul(pid_text)));
}

TEST_F(ProcessTest, TimeOutTextNamesTheProgram) {
    try {
        run(stand_in({"sleep", "5000"}), within(100ms));
        FAIL() << "no time-out";
    } catch (const ProcessTimeout& error) {
        EXPECT_NE(std::string(error.what()).find("stand_in"), std::string::npos) << error.what();
    }
}

}  // namespace
