// Searching and replacing across a project's files, in a real git repository and in a plain
// folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "app/core/load_limits.h"
#include "app/core/project_replace.h"
#include "app/core/project_search.h"
#include "orva_core/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace quillbox {
namespace {

// The identity is given on the command line, so the commands do not depend on the git
// configuration of the user who runs the tests.
void git(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"git", "-c", "user.name=t", "-c", "user.email=t@t"};
    argv.insert(argv.end(), args.begin(), args.end());
    orva::process::Options options;
    options.working_dir = folder;
    ASSERT_EQ(orva::process::run(argv, options).exit_code, 0);
}

// A project with a file of each kind the search must take or leave.
fs::path make_project(const fs::path& root) {
    orva::test::write_file(root / "src/main.cpp", "int needle = 1;\nno\nneedle(); needle();\n");
    orva::test::write_file(root / "notes.txt", "a needle\r\n");
    orva::test::write_file(root / "build/out.txt", "needle in the build output\n");
    // The length of 8 covers the six letters, the NUL and the last byte; without it the string
    // would end at the NUL and the file would be text.
    orva::test::write_file(root / "image.bin", std::string("needle\0\x01", 8));
    orva::test::write_file(root / ".gitignore", "build/\n");
    orva::test::write_file(root / "huge.log", "x");
    // Stretches the one-byte file to one byte over the load limit without writing the data, so the
    // test stays quick.
    EXPECT_EQ(::truncate((root / "huge.log").c_str(), static_cast<off_t>(MAX_FILE_BYTES + 1)), 0);
    return root;
}

// A match reduced to what the tests compare, with the file relative to the project. The defaulted
// equality lets whole vectors be compared.
struct Hit {
    std::string file;
    std::size_t line;
    std::string text;
    bool operator==(const Hit&) const = default;
};

// Collects the matches and sorts them by file and line, so callers can write fixed lists; the
// order in which search_project reports them is therefore not visible through this helper. `out`
// may be null when the summary is of no interest.
std::vector<Hit> search(const fs::path& root, const std::string& query, ProjectSearchSummary* out,
                        FindOptions options = {}) {
    std::vector<Hit> hits;
    std::atomic<bool> cancel{false};
    const ProjectSearchSummary summary = search_project(
        root, TextMatcher(query, options),
        [&](ProjectMatch m) {
            // generic_string() writes the separators as `/`, as in the expected names.
            hits.push_back({m.file.lexically_relative(root).generic_string(), m.line, m.text});
        },
        cancel);
    if (out != nullptr) {
        *out = summary;
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return hits;
}

TEST(ProjectSearch, InARepositoryWhatGitIgnoresIsSkippedAndSoAreBinaryAndHugeFiles) {
    orva::test::TempDir dir;
    const fs::path root = make_project(dir / "repo");
    git(root, {"init", "-q"});
    git(root, {"add", "src/main.cpp"});  // notes.txt stays untracked, and is still searched
    ProjectSearchSummary summary;
    const std::vector<Hit> hits = search(root, "needle", &summary);
    EXPECT_EQ(hits, (std::vector<Hit>{{"notes.txt", 1, "a needle"},
                                      {"src/main.cpp", 1, "int needle = 1;"},
                                      {"src/main.cpp", 3, "needle(); needle();"}}));
    // Skipped files are counted by reason, here image.bin and huge.log, so they do not vanish
    // unnoticed.
    EXPECT_EQ(summary.skipped_binary, 1u);
    EXPECT_EQ(summary.skipped_large, 1u);
    EXPECT_FALSE(summary.cancelled);
}

TEST(ProjectSearch, InAPlainFolderEveryFileButGitsOwnIsSearched) {
    orva::test::TempDir dir;
    const fs::path root = make_project(dir / "plain");
    orva::test::write_file(root / ".git/config", "needle\n");  // not a repository: no HEAD
    const std::vector<Hit> hits = search(root, "needle", nullptr);
    // Without a repository .gitignore has no effect, so build/out.txt joins the line from
    // notes.txt and the two from main.cpp. The file in .git stays out even though that folder is
    // no real repository.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].file, "build/out.txt");
}

TEST(ProjectSearch, TheOptionsApplyAndACancelStopsAtOnce) {
    orva::test::TempDir dir;
    const fs::path root = make_project(dir / "plain");
    EXPECT_EQ(search(root, "NEEDLE\\(", nullptr, {false, false, true}).size(), 1u);
    EXPECT_TRUE(search(root, "NEEDLE", nullptr).empty());

    // The flag is set before the search begins, so not even one match may be reported; the
    // callback fails the test if it is called.
    std::atomic<bool> cancel{true};
    const ProjectSearchSummary summary = search_project(
        root, TextMatcher("needle", {}), [](ProjectMatch) { ADD_FAILURE(); }, cancel);
    EXPECT_TRUE(summary.cancelled);
}

// The files are searched by several threads at once; what they find must still come file by
// file in the project's order, and stop at exactly MAX_MATCHING_LINES.
TEST(ProjectSearch, MatchesComeInTheProjectsOrderAndStopAtTheLimit) {
    orva::test::TempDir dir;
    const fs::path root = dir / "many";
    for (int i = 0; i < 300; ++i) {
        orva::test::write_file(root / ("f" + std::to_string(i) + ".txt"),
                               "x\nneedle " + std::to_string(i) + "\nneedle again\n");
    }
    // The callback appends without a lock, so this relies on search_project never calling it from
    // two threads at once.
    std::vector<fs::path> order;
    std::atomic<bool> cancel{false};
    ProjectSearchSummary summary = search_project(
        root, TextMatcher("needle", {}), [&](ProjectMatch m) { order.push_back(m.file); }, cancel);
    std::vector<fs::path> expected;
    // The expected order comes from project_files, not from sorted names: whatever order it gives,
    // the matches must follow it, two for each file.
    for (const fs::path& file : project_files(root)) {
        expected.insert(expected.end(), 2, file);  // two matching lines in each
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(summary.files_searched, 300u);
    EXPECT_FALSE(summary.cut_short);

    std::string lines;
    // Each file holds a little over half the limit, so the cut falls inside the second one. With a
    // limit of 1000, for example, a.txt would give 510 lines, b.txt the remaining 490 and c.txt
    // none.
    for (std::size_t i = 0; i < MAX_MATCHING_LINES / 2 + 10; ++i) {
        lines += "needle\n";
    }
    const fs::path full = dir / "full";
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        orva::test::write_file(full / name, lines);
    }
    std::size_t found = 0;
    summary = search_project(
        full, TextMatcher("needle", {}), [&](ProjectMatch) { ++found; }, cancel);
    // The calls made and the number in the summary must agree at the limit itself, with no extra
    // match slipping through from another thread.
    EXPECT_EQ(found, MAX_MATCHING_LINES);
    EXPECT_EQ(summary.matching_lines, MAX_MATCHING_LINES);
    EXPECT_TRUE(summary.cut_short);
}

// Replacing takes two steps: planning reads the files and works out the changes, and nothing on
// disk changes until write_replacements gets the plan.
TEST(ProjectReplace, OnlyTheMatchesChangeAndEachFileIsReplacedWhole) {
    orva::test::TempDir dir;
    const fs::path root = dir / "p";
    // CR LF line ends and Latin-1 bytes that are not UTF-8: both must survive.
    orva::test::write_file(root / "a.txt", "caf\xE9 old\r\nold=1\r\n");
    orva::test::write_file(root / "b.txt", "nothing here\n");
    const fs::path link = root / "link.txt";
    fs::create_symlink("a.txt", link);
    std::atomic<bool> cancel{false};
    // The pattern needs `=` and a digit after `old`, so the first line stays. The replacement
    // swaps the two groups: `old=1` becomes `1=old`.
    const TextMatcher matcher("(old)=(\\d)", {true, false, true});
    const std::vector<FileReplacement> plan =
        plan_project_replacements({root / "a.txt", root / "b.txt"}, matcher, "\\2=\\1", cancel);
    // b.txt has no match and so gets no entry, which means it would not be rewritten either.
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].count, 1u);
    EXPECT_EQ(orva::test::read_file(root / "a.txt"), "caf\xE9 old\r\nold=1\r\n");  // not yet
    // The result lists the files that could not be written; empty means that all of them were.
    EXPECT_TRUE(write_replacements(plan).empty());
    EXPECT_EQ(orva::test::read_file(root / "a.txt"), "caf\xE9 old\r\n1=old\r\n");
    EXPECT_TRUE(fs::is_symlink(link));

    // The folder does not exist, so the write must fail. The failure comes back as an entry whose
    // reason names the file, instead of an exception that would end the run.
    const std::vector<FileReplacement> gone = {{root / "no/such/dir/c.txt", 1, "x"}};
    const std::vector<WriteFailure> failures = write_replacements(gone);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].reason.find("c.txt"), std::string::npos) << failures[0].reason;
}

}  // namespace
}  // namespace quillbox
