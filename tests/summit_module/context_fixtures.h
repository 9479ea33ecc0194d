#pragma once

// Helpers shared by the context tests: stand-in programs on PATH, real git repositories,
// and the member names of records.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_core/environment.h"
#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/process.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace summit_module::test {

namespace fs = std::filesystem;

inline std::vector<std::string> keys_of(const orva::Json& map) {
    std::vector<std::string> keys;
    for (const auto& item : map.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// Writes a shell script and makes it executable.
inline void write_script(const fs::path& path, const std::string& body) {
    orva::test::write_file(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
}

// What a stand-in program answers: its output after a delay, and its exit code.
struct Reply {
    std::string output;
    int exit_code = 0;
    std::chrono::milliseconds delay{0};
};

// A folder of stand-in programs placed first on PATH (or, with `alone`, as all of PATH, so that
// programs that are not stood in for are missing). Each is a copy of answering_stand_in, which
// writes its arguments to the folder's "arguments" file.
class StandInPrograms {
public:
    explicit StandInPrograms(bool alone = false)
        : path_guard_("PATH", alone ? orva::paths::utf8(folder_.path())
                                    : orva::paths::utf8(folder_.path()) +
                                          orva::platform::path_list_separator + current_path()) {}

    void add(const std::string& name, const Reply& reply) {
        const fs::path program = folder_ / (name + std::string(orva::platform::executable_suffix));
        if (!fs::exists(program)) {  // a later reply needs no new copy
            fs::copy_file(orva::test::built_program("answering_stand_in"), program);
        }
        orva::test::write_file(folder_ / (name + ".reply"),
                               std::to_string(reply.exit_code) + " " +
                                   std::to_string(reply.delay.count()) + "\n" + reply.output);
    }
    fs::path operator/(const std::string& name) const { return folder_ / name; }

private:
    static std::string current_path() { return orva::environment::get("PATH").value_or(""); }

    orva::test::TempDir folder_;
    orva::test::EnvGuard path_guard_;
};

// Runs a program that the test needs to succeed.
inline std::string run_checked(const std::vector<std::string>& argv,
                               const std::optional<fs::path>& working_dir = std::nullopt) {
    orva::process::Options options;
    options.working_dir = working_dir;
    options.capture_stderr = true;
    const orva::process::Result result = orva::process::run(argv, options);
    EXPECT_EQ(result.exit_code, 0) << argv[0] << " failed: " << result.error_output;
    return result.output;
}

// A real git repository in a fresh folder, isolated from the user's and the system's git
// settings.
class GitRepository {
public:
    GitRepository()
        : no_system_("GIT_CONFIG_NOSYSTEM", "1"),
          no_global_("GIT_CONFIG_GLOBAL", "/dev/null"),
          author_("GIT_AUTHOR_NAME", "Context Test"),
          author_email_("GIT_AUTHOR_EMAIL", "context@example.com"),
          committer_("GIT_COMMITTER_NAME", "Context Test"),
          committer_email_("GIT_COMMITTER_EMAIL", "context@example.com") {
        git({"init", "-q", "-b", "main"});
    }

    const fs::path& path() const { return folder_.path(); }
    std::string text() const { return folder_.path().string(); }

    std::string git(std::initializer_list<std::string> arguments) const {
        std::vector<std::string> argv = {"git", "-C", text()};
        argv.insert(argv.end(), arguments);
        return run_checked(argv);
    }

    void commit_file(const std::string& name, const std::string& content,
                     const std::string& message) const {
        orva::test::write_file(path() / name, content);
        git({"add", name});
        git({"commit", "-q", "-m", message});
    }

private:
    orva::test::TempDir folder_;
    orva::test::EnvGuard no_system_;
    orva::test::EnvGuard no_global_;
    orva::test::EnvGuard author_;
    orva::test::EnvGuard author_email_;
    orva::test::EnvGuard committer_;
    orva::test::EnvGuard committer_email_;
};

// Permission bits do not stop root from reading a folder, and Windows keeps none.
inline bool permissions_bind_this_user() {
    return orva::test::permission_bits_bind_this_user();
}

}  // namespace summit_module::test
