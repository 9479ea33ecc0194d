/*
 * Checks the record that collect_project_context builds for a folder: its keys and their order,
 * the form it takes on an error, the git details and the effect of the scan limits. Each
 * collecting test lays out a temporary folder or repository, scans it and compares members of the
 * result. Successful and failed scans are held to one shared key list, to which a failure adds a
 * single key at the end, so readers of the record can rely on the same members in both cases.
 */
#include "summit_module/project_scanner.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "orva_core/timestamp.h"
#include "tests/summit_module/context_fixtures.h"
#include "tests/support/skips.h"

namespace summit_module {
namespace {

namespace fs = std::filesystem;
using orva::test::TempDir;
using orva::test::write_file;

// Compared as a sequence, so adding, removing or moving a key in the record means changing this
// list as well.
const std::vector<std::string> record_keys = {
    "project_path",  "project_name",  "project_type", "project_files",    "project_tree",
    "file_contents", "file_previews", "binary_files", "images",           "audio_files",
    "video_files",   "fonts",         "total_files",  "total_size_bytes", "git_info",
    "scan_time",     "scan_limits"};

TEST(ProjectContext, AFolderThatIsNotThereGivesTheInitialRecordWithAnError) {
    TempDir parent;
    write_file(parent / "file.txt", "x");
    // Three ways of not being a folder: a path that does not exist, a regular file and the empty
    // text.
    for (const std::string& path :
         {(parent / "missing").string(), (parent / "file.txt").string(), std::string()}) {
        // Only max_files is given. The other two limits keep their defaults, which is why
        // scan_limits below shows 128 and 4 beside the 5.
        const orva::Json record = collect_project_context(path, {.max_files = 5});
        std::vector<std::string> keys = record_keys;
        keys.push_back("error");
        EXPECT_EQ(test::keys_of(record), keys) << path;
        EXPECT_EQ(record["error"], "Directory not found: " + path);
        EXPECT_EQ(record["project_path"], path);
        EXPECT_EQ(record["project_type"], "unknown");
        EXPECT_EQ(record["project_files"], orva::Json::array());
        EXPECT_EQ(record["file_contents"], orva::Json::object());
        EXPECT_EQ(record["total_files"], 0);
        // The key is still there with a null value, as the key list above requires.
        EXPECT_TRUE(record["git_info"].is_null());
        EXPECT_EQ(record["scan_limits"],
                  (orva::Json{{"max_files", 5}, {"max_file_size_kb", 128}, {"max_depth", 4}}));
    }
}

TEST(ProjectContext, AProjectWithGit) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    test::GitRepository repository;
    repository.commit_file("package.json", "{}", "start");
    // Written after the commit and never committed, so it is what makes has_changes true.
    write_file(repository.path() / "src" / "index.js", "console.log(1)\n");
    write_file(repository.path() / "node_modules" / "dep" / "index.js", "skipped");

    const orva::Json record = collect_project_context(repository.text());
    EXPECT_EQ(test::keys_of(record), record_keys);
    EXPECT_EQ(record["project_path"], repository.text());
    EXPECT_EQ(record["project_name"], repository.path().filename().string());
    EXPECT_EQ(record["project_type"], "nodejs");
    // package.json and src/index.js count; the file under node_modules does not.
    EXPECT_EQ(record["total_files"], 2);
    // The key is a relative path in the platform's own form, so it is built through fs::path
    // rather than written with a fixed slash.
    EXPECT_EQ(record["file_contents"][(fs::path("src") / "index.js").string()], "console.log(1)\n");
    EXPECT_EQ(record["git_info"]["current_branch"], "main");
    EXPECT_EQ(record["git_info"]["has_changes"], true);
    EXPECT_EQ(record["scan_limits"],
              (orva::Json{{"max_files", 80}, {"max_file_size_kb", 128}, {"max_depth", 4}}));

    const auto scan_time = orva::timestamp::parse_iso(record["scan_time"].get<std::string>());
    // Has to stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(scan_time.has_value()) << record["scan_time"];
    EXPECT_FALSE(scan_time->has_zone);
}

// The name is the part after the last separator, so a path ending in "/" has none. The tree and
// the file list must not be affected by that.
TEST(ProjectContext, ATrailingSeparatorGivesAnEmptyNameAndTheSameTree) {
    TempDir project;
    write_file(project / "a" / "b.txt", "b");
    const orva::Json plain = collect_project_context(project.path().string());
    const orva::Json trailing = collect_project_context(project.path().string() + "/");
    EXPECT_EQ(plain["project_name"], project.path().filename().string());
    EXPECT_EQ(trailing["project_name"], "");
    EXPECT_EQ(trailing["project_tree"], plain["project_tree"]);
    EXPECT_EQ(trailing["project_files"], plain["project_files"]);
}

TEST(ProjectContext, ProjectNames) {
    EXPECT_EQ(project_name_of("/home/anna/game"), "game");
    EXPECT_EQ(project_name_of("/home/anna/game/"), "");
    EXPECT_EQ(project_name_of("game"), "game");
    EXPECT_EQ(project_name_of(""), "");
}

TEST(ProjectContext, TheLimitsReachTheWalk) {
    TempDir project;
    for (int i = 0; i < 10; ++i) {
        write_file(project / ("f" + std::to_string(i) + ".txt"), "text");
    }
    // A depth of 0 still covers files lying directly in the folder. Of the ten, three are taken;
    // their 4 bytes exceed a limit of 0 KiB, so they get previews but no contents.
    const orva::Json record = collect_project_context(
        project.path().string(), {.max_files = 3, .max_file_size_kb = 0, .max_depth = 0});
    EXPECT_EQ(record["total_files"], 3);
    EXPECT_EQ(record["file_previews"].size(), 3u);
    EXPECT_EQ(record["file_contents"].size(), 0u) << "no file is within 0 KiB";
}

}  // namespace
}  // namespace summit_module
