/*
 * Checks what system_facts reports about the machine, the user and the environment against a
 * second source or against values the test has planted itself. On Linux the second source is
 * /proc, uname or the user database; elsewhere EnvGuard sets or unsets the variables that the
 * answer is drawn from, and TempDir supplies folders to probe. Tests tied to one system skip
 * themselves at run time, but their bodies are still compiled on the other.
 */
#include "summit_module/machine_facts.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "orva_core/platform.h"
#include "tests/summit_module/context_fixtures.h"
#include "tests/support/skips.h"

namespace summit_module {
namespace {

using orva::test::EnvGuard;
using orva::test::TempDir;

// The kernel's own figure, read the other way: "MemTotal:  16303412 kB".
std::uint64_t meminfo_total_bytes() {
    // Reads word by word, so numbers and units pass through the label too and are passed over. The
    // kernel's kB are units of 1024 bytes: 16303412 becomes 16694693888. Without the file or the
    // label the result is 0.
    std::ifstream meminfo("/proc/meminfo");
    std::string label;
    std::uint64_t kib = 0;
    while (meminfo >> label) {
        if (label == "MemTotal:") {
            meminfo >> kib;
            break;
        }
    }
    return kib * 1024;
}

// The Linux kernel's own figures; Windows has no second source to hold its answers against.
constexpr const char* linux_figures = "the figures compared with are the Linux kernel's";

TEST(SystemFacts, MemoryMatchesTheKernelsFigure) {
    if constexpr (orva::platform::is_windows) {
        GTEST_SKIP() << linux_figures;
    }
    EXPECT_EQ(system_facts::total_memory_bytes(), meminfo_total_bytes());
}

TEST(SystemFacts, ProcessorCountMatchesTheOnlineProcessors) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    unsigned processors = 0;
    for (std::string line; std::getline(cpuinfo, line);) {
        // Matching at position 0 counts just the lines that begin with the word; a model name that
        // contains it further on adds nothing.
        if (line.rfind("processor", 0) == 0) {
            ++processors;
        }
    }
    EXPECT_EQ(system_facts::logical_processor_count(), processors);
}

TEST(SystemFacts, NameAndVersionAreTheKernels) {
    if constexpr (orva::platform::is_windows) {
        GTEST_SKIP() << linux_figures;
    }
    EXPECT_EQ(system_facts::os_name(), "Linux");
    // uname ends its output with a line break, which os_version() leaves out, so the break is
    // added before comparing.
    EXPECT_EQ(system_facts::os_version() + "\n", test::run_checked({"uname", "-r"}));
}

TEST(SystemFacts, UserNamePrefersUsernameThenUser) {
    struct Case {
        std::optional<std::string> username;
        std::optional<std::string> user;
        const char* expected;
    };
    // An empty USERNAME counts as an unset one: both fall through to USER. With neither giving a
    // name the answer is an empty string, not an error.
    const Case cases[] = {
        {"win-user", "posix-user", "win-user"},     {"", "posix-user", "posix-user"},
        {std::nullopt, "posix-user", "posix-user"}, {"", "", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EnvGuard username("USERNAME", c.username);
        EnvGuard user("USER", c.user);
        EXPECT_EQ(system_facts::user_name(), c.expected);
    }
}

TEST(SystemFacts, HomeComesFromHomeElseTheUserDatabase) {
    if constexpr (orva::platform::is_windows) {
        GTEST_SKIP() << "Windows' home is the profile folder: see HomeOnWindows";
    }
    {
        // The inner scope ends this guard before the next one starts, so the second half begins
        // from the HOME that the test run came with.
        EnvGuard home("HOME", "/some/where");
        EXPECT_EQ(system_facts::home_directory(), "/some/where");
    }
    EnvGuard home("HOME", std::nullopt);
    const std::string from_database = orva::test::user_database_home();
    // Two empty answers would compare equal and prove nothing, so the database must give a folder
    // first.
    ASSERT_FALSE(from_database.empty());
    EXPECT_EQ(system_facts::home_directory(), from_database);
}

TEST(SystemFacts, HomeOnWindowsIsTheProfileElseTheHomeDriveAndPath) {
    if constexpr (!orva::platform::is_windows) {
        GTEST_SKIP() << "the profile folder is Windows' own";
    }
    {
        EnvGuard profile("USERPROFILE", "C:\\Users\\ana");
        EXPECT_EQ(system_facts::home_directory(), "C:\\Users\\ana");
    }
    // USERPROFILE has to be unset for the fallback to be reached; drive and path are then joined
    // as they stand, "D:" and "\home\ana" giving "D:\home\ana".
    EnvGuard profile("USERPROFILE", std::nullopt);
    EnvGuard drive("HOMEDRIVE", "D:");
    EnvGuard path("HOMEPATH", "\\home\\ana");
    EXPECT_EQ(system_facts::home_directory(), "D:\\home\\ana");
}

TEST(SystemFacts, WritableFolders) {
    TempDir folder;
    orva::test::write_file(folder / "file", "x");
    EXPECT_TRUE(system_facts::folder_is_writable(folder.path()));
    // Three refusals that differ in cause: an empty path, a path where nothing exists, and an
    // existing path that is a file rather than a folder.
    EXPECT_FALSE(system_facts::folder_is_writable(""));
    EXPECT_FALSE(system_facts::folder_is_writable(folder / "missing"));
    EXPECT_FALSE(system_facts::folder_is_writable(folder / "file"));
}

TEST(SystemFacts, AReadOnlyFolderIsNotWritable) {
    if (!test::permissions_bind_this_user()) {
        GTEST_SKIP() << orva::test::permission_bits_do_not_bind;
    }
    TempDir folder;
    std::filesystem::create_directory(folder / "locked");
    // Replaces the whole mode with 0500: the owner may list and enter the folder but not create
    // anything in it. A user such as root is not held by these bits, hence the skip above.
    std::filesystem::permissions(
        folder / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(system_facts::folder_is_writable(folder / "locked"));
}

TEST(SystemFacts, EnvironmentKeepsValuesWhole) {
    // Only the first "=" parts name from value; a split at each one or at the last would cut this
    // value short.
    EnvGuard variable("CONTEXT_TEST_VARIABLE", "a=b=c");
    EnvGuard empty("CONTEXT_TEST_EMPTY", "");
    const auto variables = system_facts::environment_variables();
    const auto find = [&](const std::string& name) {
        return std::find_if(variables.begin(), variables.end(),
                            [&](const auto& pair) { return pair.first == name; });
    };
    // Asserted, not expected, because the next line dereferences the iterator, which must not be
    // the end.
    ASSERT_NE(find("CONTEXT_TEST_VARIABLE"), variables.end());
    EXPECT_EQ(find("CONTEXT_TEST_VARIABLE")->second, "a=b=c");
    ASSERT_NE(find("CONTEXT_TEST_EMPTY"), variables.end());
    EXPECT_EQ(find("CONTEXT_TEST_EMPTY")->second, "");
}

TEST(SystemFacts, EnvironmentBytesThatAreNotUtf8BecomeReplacementCharacters) {
    // E9 opens a three-byte sequence in UTF-8, but nothing follows it, so this lone byte is
    // invalid. It comes back as U+FFFD, the bytes EF BF BD, with "caf" untouched.
    EnvGuard variable("CONTEXT_TEST_BYTES", "caf\xE9");
    const auto variables = system_facts::environment_variables();
    const auto found = std::find_if(variables.begin(), variables.end(), [](const auto& pair) {
        return pair.first == "CONTEXT_TEST_BYTES";
    });
    ASSERT_NE(found, variables.end());
    EXPECT_EQ(found->second, "caf\xEF\xBF\xBD");
}

}  // namespace
}  // namespace summit_module
