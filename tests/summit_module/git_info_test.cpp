/*
 * Runs the git summary against real repositories made for each test and checks which keys it
 * returns. A .git directory is enough for "exists"; branch, changes and commits each come from git
 * and are left out when their command fails, so a missing key means unknown and not false. The
 * later tests plant programs in a repository's configuration and require that the summary starts
 * none of them. Three of those first run plain git as a control, to prove that the planted program
 * would start, and then clear the markers before calling the summary.
 */
#include "summit_module/git_info.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "orva_core/process.h"

#include "tests/summit_module/context_fixtures.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"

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
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository repository;
    repository.commit_file("a.txt", "a", "first");
    orva::test::TempDir elsewhere;
    const fs::path linked = elsewhere / "linked";
    repository.git({"worktree", "add", "-q", linked.string()});
    // In a linked work tree .git is a regular file that points to the main repository. The
    // assertion confirms that git made it so, since otherwise the null below would prove nothing.
    ASSERT_TRUE(fs::is_regular_file(linked / ".git"));
    EXPECT_TRUE(_get_git_info(linked.string()).is_null());
}

TEST(GitInfo, ACleanRepository) {
    QUILLBOX_SKIP_WITHOUT_GIT();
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
    // The output of rev-parse ends in a newline, which is cut off before the comparison. An entry
    // is the short id, a space and the subject, with the newest commit first.
    EXPECT_EQ(info["recent_commits"][0], head.substr(0, head.size() - 1) + " second commit");
    EXPECT_NE(info["recent_commits"][1].get<std::string>().find(" first commit"),
              std::string::npos);
}

TEST(GitInfo, ChangesOfEveryKindCount) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository repository;
    repository.commit_file("a.txt", "a", "first");
    orva::test::write_file(repository.path() / "untracked.txt", "new");
    EXPECT_EQ(_get_git_info(repository.text())["has_changes"], true);

    // The untracked file is removed first, so that the edit of the tracked file is the only change
    // left to detect.
    fs::remove(repository.path() / "untracked.txt");
    orva::test::write_file(repository.path() / "a.txt", "changed");
    EXPECT_EQ(_get_git_info(repository.text())["has_changes"], true);
}

TEST(GitInfo, OnANamedBranchWithManyCommits) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository repository;
    for (int i = 0; i < 7; ++i) {
        repository.commit_file("a.txt", std::to_string(i), "commit " + std::to_string(i));
    }
    repository.git({"checkout", "-q", "-b", "feature/scanner"});
    // The added slash checks that a path ending in a separator still finds the repository. The
    // branch name has a slash of its own and must come back whole.
    const orva::Json info = _get_git_info(repository.text() + "/");
    EXPECT_EQ(info["current_branch"], "feature/scanner");
    // Of the seven commits, numbered 0 to 6, only the five newest are kept: 6 down to 2.
    ASSERT_EQ(info["recent_commits"].size(), 5u);
    EXPECT_NE(info["recent_commits"][0].get<std::string>().find("commit 6"), std::string::npos);
    EXPECT_NE(info["recent_commits"][4].get<std::string>().find("commit 2"), std::string::npos);
}

TEST(GitInfo, AFailingLogLeavesOutOnlyTheCommits) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository repository;  // no commits: "git log" exits with an error
    orva::test::write_file(repository.path() / "a.txt", "a");
    const orva::Json info = _get_git_info(repository.text());
    EXPECT_EQ(test::keys_of(info),
              (std::vector<std::string>{"exists", "current_branch", "has_changes"}));
    // The branch has a name before its first commit, and the untracked file counts as a change, so
    // only the log has nothing to give.
    EXPECT_EQ(info["current_branch"], "main");
    EXPECT_EQ(info["has_changes"], true);
}

TEST(GitInfo, WithoutGitOnlyExistsIsKnown) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository repository;
    // Declared after the repository, which is set up with the real git; from here on the summary
    // finds no git to run.
    StandInPrograms nothing_on_path(/*alone=*/true);
    EXPECT_EQ(_get_git_info(repository.text()), (orva::Json{{"exists", true}}));
}

TEST(GitInfo, AHangingGitEndsTheSequenceAtItsTimeOut) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository repository;
    StandInPrograms programs;
    programs.add("git", {"", 0, std::chrono::seconds(60)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(_get_git_info(repository.text()), (orva::Json{{"exists", true}}));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // If a second command were started, it would hang as well and bring the total to at least two
    // time-outs, so staying below that shows that the first time-out ended the sequence.
    EXPECT_LT(elapsed, 2 * GIT_COMMAND_TIMEOUT) << "the later commands must not run";
}

// A repository whose own configuration names a program for every setting through which git
// can start one. Each program leaves a marker file named after its setting and passes its
// input through, so that git still works when it runs one.
class RepositoryWithPrograms {
public:
    // All commits are made before any program is configured, so building the history starts none
    // of them. The marker folder does not exist yet when this returns: call clear_markers before
    // running git or reading markers.
    RepositoryWithPrograms() {
        // The attributes tie *.txt to the clean and textconv style of driver and *.dat to a
        // process filter, so the two tracked files reach different settings.
        repository_.commit_file(".gitattributes",
                                "*.txt filter=cleaner diff=converter\n*.dat filter=processor\n",
                                "attributes");
        repository_.commit_file("a.txt", "text\n", "first");
        repository_.commit_file("b.dat", "data\n", "second");
        sign_head();
        for (const auto& [key, name] : settings()) {
            const fs::path program = programs_ / name;
            test::write_script(program, "touch '" + (markers_ / name).string() + "'\ncat");
            repository_.git({"config", key, program.string()});
        }
        repository_.git({"config", "log.showSignature", "true"});
        repository_.git({"config", "credential.https://example.com.helper",
                         "!" + (programs_ / "credential").string()});
        // A hook is found by its file name in the hooks folder and not through a key of its own,
        // so it cannot be part of settings(). Git runs this one after it writes the index.
        test::write_script(programs_ / "hooks" / "post-index-change",
                           "touch '" + (markers_ / "post-index-change").string() + "'");
        repository_.git({"config", "core.hooksPath", (programs_ / "hooks").string()});
    }

    // Pairs a configuration key with the name shared by its script and its marker. The names must
    // stay distinct, or a marker would no longer tell which setting started a program.
    static std::vector<std::pair<std::string, std::string>> settings() {
        return {{"core.fsmonitor", "fsmonitor"},
                {"filter.cleaner.clean", "clean"},
                {"filter.cleaner.smudge", "smudge"},
                {"filter.processor.process", "process"},
                {"diff.converter.textconv", "textconv"},
                {"diff.converter.command", "diff-command"},
                {"diff.external", "external-diff"},
                {"gpg.program", "gpg"},
                {"gpg.ssh.program", "gpg-ssh"},
                {"core.pager", "pager"},
                {"pager.log", "log-pager"},
                {"core.askPass", "askpass"},
                {"core.sshCommand", "ssh"}};
    }

    // Tracked files whose times no longer match the index: git must read their contents again,
    // through their filters.
    void touch_tracked_files() const {
        // An hour ahead cannot equal the time stored in the index at the commit, however coarse
        // the file system's clock is.
        const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
        orva::test::set_modified(repository_.path() / "a.txt", later);
        orva::test::set_modified(repository_.path() / "b.dat", later);
    }

    // Sorted because a directory is iterated in no fixed order, so expected lists must be
    // alphabetical. Throws when the marker folder has not been created.
    std::vector<std::string> markers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(markers_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Also creates the folder on the first call; without it the scripts' touch would have nowhere
    // to put a marker.
    void clear_markers() const {
        fs::remove_all(markers_);
        fs::create_directories(markers_);
    }

    const GitRepository& repository() const { return repository_; }

private:
    // Replaces the last commit by one that carries a signature, which "log" checks through
    // gpg.program when log.showSignature is set.
    void sign_head() const {
        // Removes the newline that ends git's output; the text must not be empty.
        auto strip = [](std::string text) {
            text.pop_back();
            return text;
        };
        const std::string tree = strip(repository_.git({"rev-parse", "HEAD^{tree}"}));
        // The new commit takes over the tree and the parent of the one it replaces. The history
        // therefore stays at three commits, and the tree still matches the index, so the
        // repository counts as unchanged. HEAD needs a parent for this.
        const std::string parent = strip(repository_.git({"rev-parse", "HEAD^"}));
        // A header that runs over several lines continues with a leading space, even on the blank
        // line inside the signature. The first truly empty line ends the headers, and "signed"
        // after it is the message.
        const std::string commit = "tree " + tree + "\nparent " + parent +
                                   "\nauthor A <a@example.com> 1700000000 +0000"
                                   "\ncommitter A <a@example.com> 1700000000 +0000"
                                   "\ngpgsig -----BEGIN PGP SIGNATURE-----\n \n iQ==\n"
                                   " -----END PGP SIGNATURE-----\n\nsigned\n";
        orva::test::write_file(programs_ / "commit.txt", commit);
        const std::string id = strip(repository_.git(
            {"hash-object", "-t", "commit", "-w", (programs_ / "commit.txt").string()}));
        // Moves the current branch to the new commit without touching the index or the work tree.
        repository_.git({"update-ref", "HEAD", id});
    }

    GitRepository repository_;
    orva::test::TempDir folder_;
    // Built from folder_, so this member and the next must stay declared after it.
    fs::path programs_ = folder_ / "programs";
    fs::path markers_ = folder_ / "markers";
};

TEST(GitInfo, NoProgramOfTheRepositoryIsStarted) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    RepositoryWithPrograms fixture;
    const GitRepository& repository = fixture.repository();

    // Plain git runs the repository's programs on the scanner's own commands.
    fixture.clear_markers();
    fixture.touch_tracked_files();
    repository.git({"status", "--porcelain"});
    repository.git({"log", "--oneline", "-n", "5"});
    // status accounts for the two filters, the file monitor and the hook, and log for gpg on the
    // signed head. Without this control an empty list below could simply mean that the setup had
    // stopped working.
    EXPECT_EQ(fixture.markers(), (std::vector<std::string>{"clean", "fsmonitor", "gpg",
                                                           "post-index-change", "process"}))
        << "the fixture no longer makes git start the programs";

    fixture.clear_markers();
    // The status above wrote a refreshed index, so the files must be made stale again or git would
    // have no reason to read them.
    fixture.touch_tracked_files();
    const orva::Json info = _get_git_info(repository.text());
    EXPECT_EQ(fixture.markers(), std::vector<std::string>{});
    EXPECT_EQ(info["current_branch"], "main");
    EXPECT_EQ(info["has_changes"], false);
    ASSERT_EQ(info["recent_commits"].size(), 3u) << info;
    EXPECT_TRUE(info["recent_commits"][0].get<std::string>().ends_with(" signed"));
}

TEST(GitInfo, NoDriverOfASubmoduleIsStarted) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository inner;
    inner.commit_file(".gitattributes", "*.txt filter=inner\n", "attributes");
    inner.commit_file("a.txt", "a\n", "first");
    GitRepository outer;
    // Git can refuse the file protocol for submodules, so it is allowed for this one command.
    outer.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", inner.text(), "sub"});
    outer.git({"commit", "-q", "-m", "submodule"});
    orva::test::TempDir folder;
    const fs::path marker = folder / "marker";
    test::write_script(folder / "clean", "touch '" + marker.string() + "'\ncat");
    // The submodule's files are filtered by its own configuration, which lies under the outer
    // repository's .git/modules; the same key in the outer configuration would not apply to them.
    outer.git({"config", "--file", (outer.path() / ".git" / "modules" / "sub" / "config").string(),
               "filter.inner.clean", (folder / "clean").string()});
    const auto touch = [&] {
        orva::test::set_modified(outer.path() / "sub" / "a.txt",
                                 fs::file_time_type::clock::now() + std::chrono::hours(1));
    };

    touch();
    outer.git({"status", "--porcelain"});
    ASSERT_TRUE(fs::exists(marker)) << "git starts the submodule's filter on status";
    fs::remove(marker);

    // The control run may have refreshed the submodule's index, so the file is made stale once
    // more.
    touch();
    EXPECT_EQ(_get_git_info(outer.text())["has_changes"], false);
    EXPECT_FALSE(fs::exists(marker));
}

TEST(GitInfo, AMissingObjectOfAPartialCloneStartsNoTransport) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository repository;
    repository.commit_file("a.txt", "a", "first");
    const std::string tree = repository.git({"rev-parse", "HEAD^{tree}"}).substr(0, 40);
    // A loose object is stored under the first two digits of its id, in a file named by the other
    // 38. Deleting it leaves a commit whose tree is missing.
    fs::remove(repository.path() / ".git" / "objects" / tree.substr(0, 2) / tree.substr(2));
    orva::test::TempDir folder;
    const fs::path marker = folder / "marker";
    // Git honours the partialClone extension from repository format 1 on, and that extension is
    // what makes it ask the remote for missing objects.
    repository.git({"config", "core.repositoryformatversion", "1"});
    repository.git({"config", "extensions.partialClone", "origin"});
    // An ext remote runs its address as a command. "% " stands for a space inside one argument, so
    // sh receives "touch" and the path as a single script.
    repository.git({"config", "remote.origin.url", "ext::sh -c touch% " + marker.string()});
    repository.git({"config", "protocol.ext.allow", "always"});
    // The result is dropped because only the marker matters: the command behind the remote
    // delivers no objects, so the tree stays missing.
    orva::process::run({"git", "-C", repository.text(), "status", "--porcelain"});
    ASSERT_TRUE(fs::exists(marker)) << "git fetches the missing tree through the remote";
    fs::remove(marker);

    const orva::Json info = _get_git_info(repository.text());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(info["current_branch"], "main");
    EXPECT_FALSE(info.contains("has_changes")) << "status cannot tell without the tree";
}

TEST(GitInfo, ADriverThatCannotBeSwitchedOffKeepsStatusFromRunning) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    GitRepository repository;
    repository.commit_file("a.txt", "a", "first");
    // Git's -c option splits its argument at the first equals sign, so it cannot name this key to
    // override it. The summary then gives up has_changes and still reports the branch and the
    // commits.
    repository.git({"config", "filter.a=b.clean", "cat"});
    const orva::Json info = _get_git_info(repository.text());
    EXPECT_EQ(test::keys_of(info),
              (std::vector<std::string>{"exists", "current_branch", "recent_commits"}));
}

}  // namespace
}  // namespace summit_module
