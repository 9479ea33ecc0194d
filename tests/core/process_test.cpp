#include "orva_core/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"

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

class ProcessTest : public ::testing::Test {
protected:
    // An executable shell script in the test's folder; its path is the program to run.
    std::string script(const std::string& name, const std::string& body) {
        const fs::path path = dir_ / name;
        orva::test::write_file(path, "#!/bin/sh\n" + body + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    orva::test::TempDir dir_;
};

TEST_F(ProcessTest, ExitCodes) {
    struct Case {
        std::string body;
        int exit_code;
    };
    const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -9 $$", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(run({script("exit.sh", c.body)}).exit_code, c.exit_code);
    }
}

TEST_F(ProcessTest, ArgumentsReachTheProgramVerbatim) {
    // No shell in between: nothing is split, expanded or globbed.
    const auto result = run({"printf", "%s|", "a b", "$HOME", "*", "'q'", ""});

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "a b|$HOME|*|'q'||");
}

TEST_F(ProcessTest, OutputLineBreaksBecomeLineFeeds) {
    const auto result = run({"printf", "one\r\ntwo\rthree\n"});

    EXPECT_EQ(result.output, "one\ntwo\nthree\n");
}

TEST_F(ProcessTest, InvalidUtf8InOutputIsReplaced) {
    const auto result = run({"printf", "a\\377b"});

    EXPECT_EQ(result.output,
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(ProcessTest, StandardErrorIsCapturedOnlyWhenAsked) {
    const std::string program = script("both.sh", "echo out; echo err >&2");

    const auto discarded = run({program});
    EXPECT_EQ(discarded.output, "out\n");
    EXPECT_EQ(discarded.error_output, "");

    Options options;
    options.capture_stderr = true;
    const auto captured = run({program}, options);
    EXPECT_EQ(captured.output, "out\n");
    EXPECT_EQ(captured.error_output, "err\n");
}

TEST_F(ProcessTest, LargeOutputOnBothStreamsDoesNotDeadlock) {
    // Far beyond a pipe's buffer on each stream, standard error first: a runner that read
    // only standard output until its end would wait for ever.
    const std::string program = script("big.sh",
                                       "head -c 3000000 /dev/zero | tr '\\0' e >&2\n"
                                       "head -c 5000000 /dev/zero | tr '\\0' o");
    Options options;
    options.capture_stderr = true;
    options.timeout = 30s;

    const auto result = run({program}, options);

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, std::string(5000000, 'o'));
    EXPECT_EQ(result.error_output, std::string(3000000, 'e'));
}

TEST_F(ProcessTest, StandardInputIsEmpty) {
    // A child that reads its input must see its end at once, not hang on ours.
    const auto result = run({"cat"}, within(5s));

    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "");
}

TEST_F(ProcessTest, NoDescriptorOfOursIsInherited) {
    // A descriptor opened without close-on-exec, as std::fstream opens its files.
    const int fd = ::open(dir_.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const int high = ::dup2(fd, 57);
    ::close(fd);
    ASSERT_EQ(high, 57);

    const auto result = run({"sh", "-c", "[ -e /proc/$$/fd/57 ] && echo inherited; exit 0"});
    ::close(high);

    EXPECT_EQ(result.output, "");
}

TEST_F(ProcessTest, WorkingDirectory) {
    Options options;
    options.working_dir = dir_.path();

    EXPECT_EQ(run({"pwd", "-P"}, options).output, dir_.path().string() + "\n");

    options.working_dir = dir_ / "absent";
    EXPECT_THROW(run({"pwd"}, options), ProcessError);
}

TEST_F(ProcessTest, ProgramThatCannotStart) {
    const fs::path not_executable = dir_ / "plain.sh";
    orva::test::write_file(not_executable, "#!/bin/sh\nexit 0\n");
    const std::string cases[] = {"quillbox-no-such-program-7f3a", (dir_ / "absent").string(),
                                 not_executable.string(), dir_.path().string()};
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

bool process_gone(pid_t pid) {
    // A killed grandchild is reparented and reaped by init; until then it is a zombie.
    for (int i = 0; i < 200; ++i) {
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            return true;
        }
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pid_text, name, state;
        if (stat >> pid_text >> name >> state && state == "Z") {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST_F(ProcessTest, TimeOutKillsTheChildAndWhatItStarted) {
    const std::string pid_file = (dir_ / "grandchild.pid").string();
    struct Case {
        std::string name;
        std::string body;
    };
    const Case cases[] = {
        {"sleeping", "exec sleep 30"},
        {"closed its output", "exec >/dev/null; sleep 30"},
        {"grandchild holds the pipe", "sleep 30 &\necho $! > '" + pid_file + "'\nwait"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();

        EXPECT_THROW(run({script("slow.sh", c.body)}, within(300ms)), ProcessTimeout);

        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        // Reaped: this test process has no child left, not even a zombie.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    const std::string pid_text = orva::test::read_file(pid_file);
    ASSERT_FALSE(pid_text.empty());
    EXPECT_TRUE(process_gone(std::stoi(pid_text)));
}

TEST_F(ProcessTest, TimeOutTextNamesTheProgram) {
    try {
        run({"sleep", "5"}, within(100ms));
        FAIL() << "no time-out";
    } catch (const ProcessTimeout& error) {
        EXPECT_NE(std::string(error.what()).find("'sleep'"), std::string::npos) << error.what();
    }
}

}  // namespace
