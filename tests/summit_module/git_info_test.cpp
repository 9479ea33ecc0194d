#include "summit_module/git_info.h"

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/summit_module/context_fixtures.h"

namespace summit_module {
namespace {

namespace fs = std::filesystem;
using test::GitRepository;
using test::StandInPrograms;

TEST(GitInfo, NullWithoutAGitDirectory) {
    orva::test::TempDir plain;
    EXPECT_TRUE(_get_git_info(plain.path().string()).is_null());
    EXPECT_TRUE(_get_git_info("").is_null());
    EXPECT_TRUE(_get_git_info((plain / "missing").string()).is_null());
}

TEST(GitInfo, AGitFileOfALinkedWorkTreeDoesNotCount) {
    GitRepository repository;
    repository.commit_file("a.txt", "a", "first");
    orva::test::TempDir elsewhere;
    const fs::path linked = elsewhere / "linked";
    repository.git({"worktree", "add", "-q", linked.string()});
    ASSERT_TRUE(fs::is_regular_file(linked / ".git"));
    EXPECT_TRUE(_get_git_info(linked.string()).is_null());
}

TEST(GitInfo, ACleanRepository) {
    GitRepository repository;
    repository.commit_file("a.txt", "a", "first commit");
    repository.commit_file("b.txt", "b", "second commit");
    const orva::Json info = _get_git_info(repository.text());
    EXPECT_EQ(test::keys_of(info), (std::vector<std::string>{"exists", "current_branch",
                                                             "has_changes", "recent_commits"}));
    EXPECT_EQ(info["exists"], true);
    EXPECT_EQ(info["current_branch"], "main");
    EXPECT_EQ(info["has_changes"], false);
    const std::string head = repository.git({"rev-parse", "--short", "HEAD"});
    ASSERT_EQ(info["recent_commits"].size(), 2u);
    EXPECT_EQ(info["recent_commits"][0], head.substr(0, head.size() - 1) + " second commit");
    EXPECT_NE(info["recent_commits"][1].get<std::string>().find(" first commit"),
              std::string::npos);
}

TEST(GitInfo, ChangesOfEveryKindCount) {
    GitRepository repository;
    repository.commit_file("a.txt", "a", "first");
    orva::test::write_file(repository.path() / "untracked.txt", "new");
    EXPECT_EQ(_get_git_info(repository.text())["has_changes"], true);

    fs::remove(repository.path() / "untracked.txt");
    orva::test::write_file(repository.path() / "a.txt", "changed");
    EXPECT_EQ(_get_git_info(repository.text())["has_changes"], true);
}

TEST(GitInfo, OnANamedBranchWithManyCommits) {
    GitRepository repository;
    for (int i = 0; i < 7; ++i) {
        repository.commit_file("a.txt", std::to_string(i), "commit " + std::to_string(i));
    }
    repository.git({"checkout", "-q", "-b", "feature/scanner"});
    const orva::Json info = _get_git_info(repository.text() + "/");
    EXPECT_EQ(info["current_branch"], "feature/scanner");
    ASSERT_EQ(info["recent_commits"].size(), 5u);
    EXPECT_NE(info["recent_commits"][0].get<std::string>().find("commit 6"), std::string::npos);
    EXPECT_NE(info["recent_commits"][4].get<std::string>().find("commit 2"), std::string::npos);
}

TEST(GitInfo, AFailingLogLeavesOutOnlyTheCommits) {
    GitRepository repository;  // no commits: "git log" exits with an error
    orva::test::write_file(repository.path() / "a.txt", "a");
    const orva::Json info = _get_git_info(repository.text());
    EXPECT_EQ(test::keys_of(info),
              (std::vector<std::string>{"exists", "current_branch", "has_changes"}));
    EXPECT_EQ(info["current_branch"], "main");
    EXPECT_EQ(info["has_changes"], true);
}

TEST(GitInfo, WithoutGitOnlyExistsIsKnown) {
    GitRepository repository;
    StandInPrograms nothing_on_path(/*alone=*/true);
    EXPECT_EQ(_get_git_info(repository.text()), (orva::Json{{"exists", true}}));
}

TEST(GitInfo, AHangingGitEndsTheSequenceAtItsTimeOut) {
    GitRepository repository;
    StandInPrograms programs;
    programs.add("git", "exec sleep 60");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(_get_git_info(repository.text()), (orva::Json{{"exists", true}}));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, 2 * GIT_COMMAND_TIMEOUT) << "the later commands must not run";
}

TEST(GitInfo, TheRepositorysMonitorHookIsNotStarted) {
    GitRepository repository;
    repository.commit_file("a.txt", "a", "first");
    const fs::path marker =
        repository.path().parent_path() / (repository.path().filename().string() + "-hook-ran");
    const fs::path hook = repository.path() / ".git" / "monitor-hook";
    test::write_script(hook, "touch '" + marker.string() + "'");
    repository.git({"config", "core.fsmonitor", hook.string()});
    repository.git({"status", "--porcelain"});
    ASSERT_TRUE(fs::exists(marker)) << "git starts the hook on status";
    fs::remove(marker);

    const orva::Json info = _get_git_info(repository.text());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(info["has_changes"], false);
    fs::remove(marker);
}

}  // namespace
}  // namespace summit_module
