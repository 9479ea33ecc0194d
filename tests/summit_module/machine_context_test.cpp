#include "summit_module/machine_context.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "tests/summit_module/context_fixtures.h"
#include "tests/support/skips.h"

namespace summit_module {
namespace {

namespace fs = std::filesystem;
using orva::test::EnvGuard;
using orva::test::TempDir;

// Runs the test inside `folder` and returns to where it was.
class WorkingDirectory {
public:
    // The initializer saves the old folder before the body changes it. If the change throws, the
    // object never existed, so its destructor does not run and there is nothing to restore.
    explicit WorkingDirectory(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingDirectory() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST(MachineContext, HasItsKeysInOrderAndNoProcessesUnlessAsked) {
    const orva::Json context = collect_pc_context();
    EXPECT_EQ(
        test::keys_of(context),
        (std::vector<std::string>{"os", "os_version", "current_directory", "home_directory",
                                  "username", "orva_appdata", "session_file", "write_permissions",
                                  "env_safe", "cwd_contents", "hardware_profile"}));
    // The order inside the nested object is pinned too, since the prompt text prints the
    // permissions in the order they are stored.
    EXPECT_EQ(test::keys_of(context["write_permissions"]),
              (std::vector<std::string>{"current_dir", "home", "orva_appdata"}));
    // Only the number of members is pinned here, not their names or values.
    EXPECT_EQ(test::keys_of(context["hardware_profile"]).size(), 5u);
    EXPECT_EQ(context["os"], orva::platform::is_windows ? "Windows" : "Linux");
}

TEST(MachineContext, FoldersAndUser) {
    TempDir home;
    TempDir work;
    // Declared after the temporary folders, so it is destroyed before them: the process has left
    // `work` by the time that object goes away.
    WorkingDirectory inside(work.path());
    // The variable that names the home folder: the profile's on Windows.
    EnvGuard home_variable(orva::platform::is_windows ? "USERPROFILE" : "HOME",
                           orva::paths::utf8(home.path()));
    // USERNAME is unset so that the expected name has to come from USER.
    EnvGuard username("USERNAME", std::nullopt);
    EnvGuard user("USER", "tester");

    const orva::Json context = collect_pc_context();
    EXPECT_EQ(context["current_directory"], orva::paths::utf8(work.path()));
    EXPECT_EQ(context["home_directory"], orva::paths::utf8(home.path()));
    EXPECT_EQ(context["username"], "tester");
    EXPECT_EQ(context["write_permissions"]["current_dir"], true);
    EXPECT_EQ(context["write_permissions"]["home"], true);
}

TEST(MachineContext, WithoutAnyFolderVariableTheOrvaFolderIsEmptyAndNotWritable) {
    // Both variables are cleared as well as APPDATA, because the folder can be found through
    // XDG_CONFIG_HOME when APPDATA gives nothing.
    EnvGuard config_home("XDG_CONFIG_HOME", std::nullopt);
    EnvGuard home("HOME", std::nullopt);
    // The first round unsets APPDATA and the second sets it to the empty text; both must count as
    // having no folder.
    for (const std::optional<std::string>& appdata :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        EnvGuard variable("APPDATA", appdata);
        const orva::Json context = collect_pc_context();
        EXPECT_EQ(context["orva_appdata"], "");
        // With no base folder the session path must be empty as well, not a relative path such as
        // ORVA/session.token.
        EXPECT_EQ(context["session_file"], "");
        EXPECT_EQ(context["write_permissions"]["orva_appdata"], false);
    }
}

TEST(MachineContext, WithoutAppdataTheOrvaFolderIsTheXdgOne) {
    // GTEST_SKIP returns from the test, so nothing below runs on Windows. Outside a template both
    // branches still have to compile.
    if constexpr (orva::platform::is_windows) {
        GTEST_SKIP() << orva::test::appdata_alone;
    }
    TempDir config_home;
    EnvGuard appdata("APPDATA", std::nullopt);
    EnvGuard variable("XDG_CONFIG_HOME", config_home.path().string());
    const orva::Json context = collect_pc_context();
    EXPECT_EQ(context["orva_appdata"], (config_home / "ORVA").string());
    EXPECT_EQ(context["session_file"], (config_home / "ORVA" / "session.token").string());
}

TEST(MachineContext, TheOrvaFolderLiesInAppdata) {
    TempDir appdata;
    EnvGuard variable("APPDATA", appdata.path().string());
    orva::Json context = collect_pc_context();
    EXPECT_EQ(context["orva_appdata"], (appdata / "ORVA").string());
    EXPECT_EQ(context["session_file"], (appdata / "ORVA" / "session.token").string());
    // A folder that does not exist counts as not writable, and collecting the record must not
    // create it.
    EXPECT_EQ(context["write_permissions"]["orva_appdata"], false) << "not created yet";

    // Only the folder changes between the two calls, so the switch from false to true shows that
    // the permission is looked up anew and not remembered.
    fs::create_directory(appdata / "ORVA");
    context = collect_pc_context();
    EXPECT_EQ(context["write_permissions"]["orva_appdata"], true);
    EXPECT_FALSE(fs::exists(appdata / "ORVA" / "session.token")) << "the path only";
}

TEST(MachineContext, SecretLookingNames) {
    // Letter case does not matter, and a secret word inside a longer one is enough: "monkey"
    // counts because it ends in "key", and "AUTHOR" because it begins with "auth". Ordinary names
    // may thus be left out of the record.
    const std::pair<const char*, bool> cases[] = {
        {"PATH", false},       {"HOME", false},         {"LANG", false},
        {"MY_Key_FILE", true}, {"monkey", true},        {"GITHUB_TOKEN", true},
        {"DB_PASSWORD", true}, {"client_secret", true}, {"OPENAPI_URL", true},
        {"AUTHOR", true},      {"Credentials", true},   {"SSH_AUTH_SOCK", true},
    };
    for (const auto& [name, secret] : cases) {
        EXPECT_EQ(is_secret_looking_name(name), secret) << name;
    }
}

TEST(MachineContext, SafeEnvironmentLeavesOutSecretLookingNamesWhateverTheirValue) {
    EnvGuard key("CONTEXT_TEST_kEy", "harmless");
    EnvGuard token("CONTEXT_TOKEN", "t0ken");
    // The value looks like a password but the name does not, so the entry stays. The filter goes
    // by names alone.
    EnvGuard kept("CONTEXT_TEST_PLAIN", "password=hunter2");

    // Held by value, because the record it is taken from is a temporary that ends with this
    // statement.
    const orva::Json safe = collect_pc_context()["env_safe"];
    EXPECT_FALSE(safe.contains("CONTEXT_TEST_kEy"));
    EXPECT_FALSE(safe.contains("CONTEXT_TOKEN"));
    EXPECT_EQ(safe["CONTEXT_TEST_PLAIN"], "password=hunter2");
    // Applies the same predicate to the variables inherited from the surroundings, not just to the
    // three set above.
    for (const auto& item : safe.items()) {
        EXPECT_FALSE(is_secret_looking_name(item.key())) << item.key();
    }
}

TEST(MachineContext, ListsTheFirstFiftyEntriesOfTheWorkingDirectory) {
    TempDir work;
    std::set<std::string> created;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "entry" + std::to_string(i);
        orva::test::write_file(work / name, "");
        created.insert(name);
    }
    WorkingDirectory inside(work.path());
    const orva::Json names = collect_pc_context()["cwd_contents"];
    // Stops the test on a wrong count. Which 50 of the 60 names appear is left open, since
    // directory order is not specified.
    ASSERT_EQ(names.size(), 50u);
    std::set<std::string> seen;
    for (const orva::Json& name : names) {
        EXPECT_TRUE(created.count(name.get<std::string>())) << name;
        seen.insert(name.get<std::string>());
    }
    // A repeated name would be stored once and make the set smaller than 50, so this rules out
    // duplicates.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(MachineContext, AnEmptyWorkingDirectoryListsNothing) {
    TempDir work;
    WorkingDirectory inside(work.path());
    // The member stays present as an empty array; null or a missing key would not compare equal.
    EXPECT_EQ(collect_pc_context()["cwd_contents"], orva::Json::array());
}

TEST(MachineContext, RunningProcessesOnRequest) {
    // An empty list skips the test on Windows only. Elsewhere it goes on and fails at the check
    // for more than zero entries.
    if (orva::platform::is_windows && list_running_processes().empty()) {
        GTEST_SKIP() << orva::test::no_process_list;
    }
    const orva::Json processes = collect_pc_context(true)["running_processes"];
    ASSERT_TRUE(processes.is_array());
    EXPECT_GT(processes.size(), 0u);
    EXPECT_LE(processes.size(), 30u);
}

// The system's own process list: its program, the arguments asked of it, and an answer in its
// form that names "init" and "bash".
struct ProcessLister {
    const char* program;
    // Compared whole with the recorded `arguments` file, hence the line end.
    const char* arguments;
    const char* answer;
};
// The two answers differ in form, quoted CSV with CR LF against bare lines, but both must parse to
// "init" and "bash". The tests below can therefore share one expectation.
constexpr ProcessLister process_lister =
    orva::platform::is_windows ? ProcessLister{"tasklist", "/fo csv /nh\n",
                                               "\"init\",\"1\",\"Services\",\"0\",\"8 K\"\r\n"
                                               "\"bash\",\"2\",\"Console\",\"1\",\"9 K\"\r\n"}
                               : ProcessLister{"ps", "-e -o comm=\n", "init\nbash\n"};

TEST(MachineContext, AFailingProcessListGivesAnEmptyList) {
    // No process lister has been added yet, so this first call covers a program that cannot be
    // found.
    test::StandInPrograms programs(/*alone=*/true);
    EXPECT_EQ(collect_pc_context(true)["running_processes"], orva::Json::array());

    // The answer is the same text that gives two names in the next test. Only the added 1 differs,
    // so a failing lister's output must be discarded even when it is well formed.
    programs.add(process_lister.program, {process_lister.answer, 1});
    EXPECT_EQ(collect_pc_context(true)["running_processes"], orva::Json::array());
}

TEST(MachineContext, TheProcessListIsAskedForNamesOnly) {
    test::StandInPrograms programs(/*alone=*/true);
    programs.add(process_lister.program, {process_lister.answer});
    EXPECT_EQ(collect_pc_context(true)["running_processes"], (orva::Json{"init", "bash"}));
    EXPECT_EQ(orva::test::read_file(programs / "arguments"), process_lister.arguments);
}

// Of 40 lines the first 30 are kept, so the last name is number 29. The leading and inner spaces
// must survive, as lines are not trimmed.
TEST(ProcessNames, PsLinesAreKeptAsTheyStandUpToThirty) {
    std::string output;
    for (int i = 0; i < 40; ++i) {
        output += " name " + std::to_string(i) + "\n";
    }
    const auto names = process_names_from_ps(output);
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(names.front(), " name 0");
    EXPECT_EQ(names.back(), " name 29");
}

TEST(ProcessNames, TasklistGivesTheFirstFieldWithoutQuotes) {
    std::string output;
    for (int i = 0; i < 35; ++i) {
        // The memory field holds a comma inside its quotes, as in "12,345 K", and rows end in CR
        // LF. Neither may leak into the name, which is the first field alone.
        output += "\"proc" + std::to_string(i) + ".exe\",\"" + std::to_string(100 + i) +
                  "\",\"Console\",\"1\",\"12,345 K\"\r\n";
    }
    const auto names = process_names_from_tasklist(output);
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(names.front(), "proc0.exe");
    EXPECT_EQ(names.back(), "proc29.exe");
    // Spaces inside the quotes belong to the name, and a row with fewer fields and a plain line
    // feed is accepted.
    EXPECT_EQ(process_names_from_tasklist("\"System Idle Process\",\"0\"\n"),
              (std::vector<std::string>{"System Idle Process"}));
}

}  // namespace
}  // namespace summit_module
