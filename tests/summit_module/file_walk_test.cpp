/*
 * Builds small project folders on disk, runs the directory walk over them and inspects the JSON it
 * returns. The tests pin down which folders and files are recorded, in what order, and where the
 * limits on files, depth, file size and total text cut the result short. They also separate being
 * listed from being read: links out of the project and pipes get a record but no text. Names are
 * mostly compared as sets, since a directory listing has no fixed order, while the order of the
 * folder tree is checked by its structure.
 */
#include "summit_module/file_walk.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_core/json_text.h"
#include "orva_core/platform.h"
#include "orva_core/timestamp.h"
#include "orva_core/unicode.h"
#include "summit_module/decimal_round.h"
#include "summit_module/scan_records.h"
#include "tests/summit_module/context_fixtures.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"

namespace summit_module {
namespace {

namespace fs = std::filesystem;
using orva::test::TempDir;
using orva::test::write_file;

// The defaults matter to the expectations below: 80 files in the limit test, 128 KiB in the body
// test and four levels of folders elsewhere. A change here changes what those tests measure.
orva::Json walk(const fs::path& root, int max_files = 80, int max_file_size_kb = 128,
                int max_depth = 4) {
    return _collect_files_info(root, max_files, max_file_size_kb, max_depth);
}

// Keeps the order of the records, because the pre-order test reads parents and subtrees from their
// positions.
std::vector<std::string> tree_paths(const orva::Json& info) {
    std::vector<std::string> paths;
    for (const orva::Json& record : info["project_tree"]) {
        paths.push_back(record["path"].get<std::string>());
    }
    return paths;
}

// A set drops the listing order, which the file system decides, but it also hides duplicates;
// tests that care about the number of records check a size or total_files as well.
std::set<std::string> file_paths(const orva::Json& info) {
    std::set<std::string> paths;
    for (const orva::Json& record : info["project_files"]) {
        paths.insert(record["path"].get<std::string>());
    }
    return paths;
}

TEST(FileWalk, ReturnsItsElevenKeysInOrder) {
    TempDir project;
    EXPECT_EQ(
        test::keys_of(walk(project.path())),
        (std::vector<std::string>{"project_files", "project_tree", "file_contents", "file_previews",
                                  "binary_files", "images", "audio_files", "video_files", "fonts",
                                  "total_files", "total_size_bytes"}));
}

TEST(FileWalk, FileRecords) {
    TempDir project;
    write_file(project / "src" / "Main.CPP", std::string(1536, 'x'));
    write_file(project / "logo.png", "png");
    write_file(project / "blob.bin", "\x01\x02");
    write_file(project / "font.ttf", "");
    write_file(project / "song.mp3", "");
    write_file(project / "clip.mov", "");
    write_file(project / "notes", "");
    const auto when = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} +
                      std::chrono::hours{6} + std::chrono::minutes{7} + std::chrono::seconds{8} +
                      std::chrono::microseconds{123456};
    // The time is set after the file is written, since a later write would replace it. The
    // expected text comes from the same instant through the local formatter, so the test does not
    // depend on a time zone.
    orva::test::set_modified(project / "src" / "Main.CPP", std::chrono::file_clock::from_sys(when));

    const orva::Json info = walk(project.path());
    ASSERT_EQ(info["total_files"], 7);
    EXPECT_EQ(info["project_files"].size(), 7u);
    // Four of the seven files are empty, so the sum is 1536 for the source, 3 for "png" and 2 for
    // the two bytes of the blob.
    EXPECT_EQ(info["total_size_bytes"], 1536 + 3 + 2);

    orva::Json source;
    for (const orva::Json& record : info["project_files"]) {
        if (record["name"] == "Main.CPP") {
            source = record;
        }
    }
    EXPECT_EQ(test::keys_of(source),
              (std::vector<std::string>{"path", "name", "extension", "type", "size_bytes",
                                        "size_kb", "modified"}));
    EXPECT_EQ(source["path"], (fs::path("src") / "Main.CPP").string());
    EXPECT_EQ(source["extension"], ".cpp");
    EXPECT_EQ(source["type"], "text");
    EXPECT_EQ(source["size_bytes"], 1536);
    EXPECT_EQ(source["size_kb"].get<double>(), 1.5);
    EXPECT_EQ(source["modified"], orva::timestamp::format_local(when));

    // The category list must hold exactly one record, and that whole record must also occur in
    // project_files: a category repeats a file's record and does not take it out of the main list.
    // The ASSERT leaves only this lambda, which keeps the index 0 valid.
    const auto only = [&](const char* key, const char* name) {
        ASSERT_EQ(info[key].size(), 1u) << key;
        EXPECT_EQ(info[key][0]["name"], name) << key;
        EXPECT_TRUE(std::find(info["project_files"].begin(), info["project_files"].end(),
                              info[key][0]) != info["project_files"].end());
    };
    only("images", "logo.png");
    only("binary_files", "blob.bin");
    only("fonts", "font.ttf");
    only("audio_files", "song.mp3");
    only("video_files", "clip.mov");
}

// A file's size in KiB is rounded to hundredths exactly as round_decimal rounds, ties to even
// included, up to sizes where whole numbers stop being exact and past them, and its text is
// the JSON writer's text of that number.
TEST(FileWalk, SizeInKbRoundsAsRoundDecimal) {
    // In hundredths of a KiB a size is size * 100 / 1024, or size * 25 / 256. The product size *
    // 25 stays within the whole numbers a double holds exactly as long as size is at most 2^53 /
    // 25, so the list below tests both sides of that bound.
    const std::uintmax_t exact_below = (std::uintmax_t{1} << 53) / 25;
    // 128, 384, 640 and 5248 are exact ties: 0.125 goes to 0.12, 0.375 to 0.38, 0.625 to 0.62 and
    // 5.125 to 5.12. Rounding halves upwards would get three of these four wrong.
    const std::uintmax_t sizes[] = {0,           1,
                                    5,           128,
                                    384,         640,
                                    1023,        1024,
                                    1535,        1536,
                                    5248,        123456789,
                                    10,          2099,
                                    102400,      10485760,
                                    1000000007,  exact_below - 1,
                                    exact_below, std::uintmax_t{1} << 60};
    for (const std::uintmax_t size : sizes) {
        const double expected = summit_module::round_decimal(static_cast<double>(size) / 1024.0, 2);
        EXPECT_EQ(summit_module::size_in_kb(size), expected) << size;
        std::string text;
        summit_module::append_size_in_kb_text(text, size);
        std::string expected_text;
        orva::json_text::append_number_text(expected_text, expected);
        EXPECT_EQ(text, expected_text) << size;
    }
}

TEST(FileWalk, PreOrderWithEachDirectoryBeforeItsSubtree) {
    TempDir project;
    // The missing parents are created too, so the walk should record ten folders: the root, a,
    // a/x, a/x/deep, a/y, b, b/x, b/z, b/z/deep and c. The deepest lie at depth 3, inside the
    // default limit.
    for (const char* folder : {"a/x/deep", "a/y", "b/x", "b/z/deep", "c"}) {
        fs::create_directories(project / folder);
        write_file(project / folder / "file.txt", folder);
    }
    const std::vector<std::string> tree = tree_paths(walk(project.path()));
    ASSERT_EQ(tree.size(), 10u);
    EXPECT_EQ(tree.front(), "");
    // Every directory's subtree follows it as one block.
    for (std::size_t i = 1; i < tree.size(); ++i) {
        // The closing slash limits the match to real descendants; without it a sibling whose name
        // merely begins with the same letters would count as one.
        const std::string prefix = tree[i] + "/";
        std::size_t end = i + 1;
        // Moves end past the unbroken run of descendants after entry i. If "a" is at 1 and is
        // followed by a/x, a/x/deep and a/y, end stops at 5, and an "a/" path from there on means
        // that the subtree was split.
        while (end < tree.size() && tree[end].rfind(prefix, 0) == 0) {
            ++end;
        }
        for (std::size_t j = end; j < tree.size(); ++j) {
            EXPECT_NE(tree[j].rfind(prefix, 0), 0u) << tree[j] << " strays from " << tree[i];
        }
    }
}

TEST(FileWalk, ADirectorysOwnFilesComeBeforeItsSubDirectories) {
    TempDir project;
    write_file(project / "one.txt", "1");
    write_file(project / "two.txt", "2");
    write_file(project / "sub" / "three.txt", "3");
    // The two files in the root use up the limit. A walk that went into sub first would record
    // three.txt and add sub to the tree.
    const orva::Json info = walk(project.path(), /*max_files=*/2);
    EXPECT_EQ(file_paths(info), (std::set<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(tree_paths(info), (std::vector<std::string>{""}));
}

TEST(FileWalk, StopsAtTheFileLimitAtOnce) {
    TempDir project;
    for (int i = 0; i < 100; ++i) {
        write_file(project / ("f" + std::to_string(i) + ".dat"), "x");
    }
    write_file(project / "later" / "g.dat", "x");
    // The root alone holds 100 one-byte files, so the default limit of 80 is reached inside it.
    // The totals count only the recorded files, hence 80 bytes, and the folder named later never
    // reaches the tree.
    const orva::Json info = walk(project.path());
    EXPECT_EQ(info["project_files"].size(), 80u);
    EXPECT_EQ(info["total_files"], 80);
    EXPECT_EQ(info["total_size_bytes"], 80);
    EXPECT_EQ(info["binary_files"].size(), 80u);
    EXPECT_EQ(tree_paths(info), (std::vector<std::string>{""}));
}

TEST(FileWalk, WithNoFilesAllowedOnlyTheProjectFolderIsRecorded) {
    TempDir project;
    write_file(project / "a.txt", "a");
    write_file(project / "sub" / "b.txt", "b");
    const orva::Json info = walk(project.path(), /*max_files=*/0);
    // The record is compared as a whole, so a tree entry has exactly these three keys. The root is
    // recorded even though no file may be.
    EXPECT_EQ(info["project_tree"],
              (orva::Json{{{"path", ""}, {"depth", 0}, {"type", "directory"}}}));
    EXPECT_EQ(info["project_files"], orva::Json::array());
    EXPECT_EQ(info["file_previews"], orva::Json::object());
}

TEST(FileWalk, SkipsTheListedDirectoriesAtAnyDepthWithTheirExactNames) {
    if constexpr (orva::platform::paths_ignore_case) {
        GTEST_SKIP() << "letter case is no part of a folder's name on Windows: Node_Modules is "
                        "node_modules there";
    }
    TempDir project;
    for (const char* folder : {"node_modules", "src/node_modules", "src/__pycache__", ".git",
                               "venv", "build", "Node_Modules", "src/Build", "src/dist"}) {
        write_file(project / folder / "inside.txt", folder);
    }
    const orva::Json info = walk(project.path());
    // The four are the root, Node_Modules, src and src/Build. A skipped folder leaves no tree
    // record either, not just no files.
    EXPECT_EQ(tree_paths(info).size(), 4u) << info["project_tree"];
    EXPECT_EQ(file_paths(info),
              (std::set<std::string>{(fs::path("Node_Modules") / "inside.txt").string(),
                                     (fs::path("src") / "Build" / "inside.txt").string()}));
}

TEST(FileWalk, NothingBelowTheDepthLimit) {
    TempDir project;
    fs::path folder = project.path();
    write_file(folder / "level0.txt", "0");
    for (int level = 1; level <= 6; ++level) {
        folder /= "d" + std::to_string(level);
        write_file(folder / ("level" + std::to_string(level) + ".txt"), "x");
    }
    const orva::Json info = walk(project.path(), 80, 128, /*max_depth=*/2);
    // Depth 2 keeps the root, d1 and d2, each with its one file. The assertion also guards the
    // indexes used below.
    ASSERT_EQ(info["project_tree"].size(), 3u);
    for (int depth = 0; depth < 3; ++depth) {
        EXPECT_EQ(info["project_tree"][depth]["depth"], depth);
    }
    EXPECT_EQ(info["project_tree"][2]["path"], (fs::path("d1") / "d2").string());
    EXPECT_EQ(info["total_files"], 3);

    EXPECT_EQ(tree_paths(walk(project.path(), 80, 128, 0)), (std::vector<std::string>{""}));
    // The root itself has depth 0, so a limit of -1 already excludes it and the tree is empty.
    EXPECT_EQ(walk(project.path(), 80, 128, -1)["project_tree"], orva::Json::array());
}

TEST(FileWalk, SymbolicLinksToDirectoriesAreNotFollowed) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    TempDir project;
    TempDir outside;
    write_file(project / "real" / "kept.txt", "kept");
    write_file(outside / "secret.txt", "outside");
    fs::create_directory_symlink(project / "real", project / "alias");
    fs::create_directory_symlink(outside.path(), project / "escape");
    // This link points back to an ancestor. Following it would list the project again inside
    // itself until the depth limit ended the round.
    fs::create_directory_symlink(project.path(), project / "real" / "loop");
    write_file(project / "target.txt", "abc");
    fs::create_symlink(project / "target.txt", project / "file-link.txt");
    fs::create_symlink(project / "nowhere", project / "broken.txt");

    const orva::Json info = walk(project.path());
    EXPECT_EQ(tree_paths(info), (std::vector<std::string>{"", "real"}));
    // A link to a file is listed under its own name beside its target, while the link without a
    // target gives no record at all.
    EXPECT_EQ(file_paths(info), (std::set<std::string>{(fs::path("real") / "kept.txt").string(),
                                                       "target.txt", "file-link.txt"}));
}

TEST(FileWalk, FileLinksThatLeaveTheProjectAreListedButNotRead) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    TempDir project;
    TempDir outside;
    write_file(outside / "id_rsa.txt", "private key");
    write_file(project / "inside.txt", "inside");
    fs::create_symlink(outside / "id_rsa.txt", project / "absolute.txt");
    // A relative target is resolved from the folder that holds the link, so this one works only
    // because both temporary folders have the same parent.
    fs::create_symlink(fs::path("..") / outside.path().filename() / "id_rsa.txt",
                       project / "relative.txt");
    // The first hop stays inside the project and only the second leaves it, so a check of the
    // immediate target alone would let this one be read.
    fs::create_symlink(project / "absolute.txt", project / "chained.txt");
    fs::create_symlink("inside.txt", project / "inner-link.txt");

    const orva::Json info = walk(project.path());
    EXPECT_EQ(file_paths(info),
              (std::set<std::string>{"absolute.txt", "relative.txt", "chained.txt", "inside.txt",
                                     "inner-link.txt"}));
    // A link counts with the size of its target: three links to the 11 bytes outside, plus
    // inside.txt and its link with 6 bytes each, make 45.
    EXPECT_EQ(info["total_size_bytes"], 3 * 11 + 2 * 6);
    const std::map<std::string, std::string> read = {{"inside.txt", "inside"},
                                                     {"inner-link.txt", "inside"}};
    EXPECT_EQ((info["file_previews"].get<std::map<std::string, std::string>>()), read);
    EXPECT_EQ((info["file_contents"].get<std::map<std::string, std::string>>()), read);
}

TEST(FileWalk, AFolderThatCannotBeListedIsLeftOut) {
    // A privileged user such as root can list a folder whatever its permission bits say, and the
    // test would then fail for no fault of the walk.
    if (!test::permissions_bind_this_user()) {
        GTEST_SKIP() << orva::test::permission_bits_do_not_bind;
    }
    TempDir project;
    write_file(project / "open" / "a.txt", "a");
    write_file(project / "closed" / "b.txt", "b");
    // The permissions go last, because b.txt could not be created in a folder that is already
    // closed.
    fs::permissions(project / "closed", fs::perms::none);
    const orva::Json info = walk(project.path());
    EXPECT_EQ(tree_paths(info), (std::vector<std::string>{"", "open"}));
    EXPECT_EQ(file_paths(info), (std::set<std::string>{(fs::path("open") / "a.txt").string()}));
}

TEST(FileWalk, PreviewsForEveryTextFileBodiesWithinTheSizeLimit) {
    TempDir project;
    // 200 KiB is over the default limit of 128, so this file gets a preview, cut to 500
    // characters, but no body.
    write_file(project / "big.txt", std::string(200 * 1024, 'b'));
    write_file(project / "small.md", "# title\r\nbody");
    write_file(project / "data.bin", "binary bytes");
    write_file(project / "empty.txt", "");

    orva::Json info = walk(project.path());
    EXPECT_EQ(info["file_previews"]["big.txt"], std::string(500, 'b'));
    EXPECT_FALSE(info["file_contents"].contains("big.txt"));
    EXPECT_EQ(info["file_previews"]["small.md"], "# title\nbody");
    EXPECT_EQ(info["file_contents"]["small.md"], "# title\nbody");
    EXPECT_FALSE(info["file_previews"].contains("data.bin"));
    EXPECT_FALSE(info["file_contents"].contains("data.bin"));
    EXPECT_FALSE(info["file_previews"].contains("empty.txt")) << "empty texts are not stored";
    EXPECT_FALSE(info["file_contents"].contains("empty.txt"));

    // With the limit raised to 256 the file qualifies, yet its body is still cut, now to 8000
    // characters. The size limit decides whether a body is stored, the cut how much of it.
    info = walk(project.path(), 80, /*max_file_size_kb=*/256);
    EXPECT_EQ(info["file_contents"]["big.txt"], std::string(8000, 'b'));
}

TEST(FileWalk, BodiesStopAtTheCharacterBudget) {
    TempDir project;
    std::string body;
    for (int i = 0; i < 7000; ++i) {
        // This letter takes two bytes in UTF-8, so each body has 7000 characters but 14000 bytes,
        // and a budget counted in bytes would run out after about half as many files. 7000 also
        // stays below the cut of 8000 for a single body.
        body += "я";
    }
    for (int i = 0; i < 20; ++i) {
        write_file(project / ("f" + std::to_string(i) + ".txt"), body);
    }
    const orva::Json info = walk(project.path());
    EXPECT_EQ(info["file_previews"].size(), 20u);
    std::size_t total = 0;
    std::size_t short_bodies = 0;
    for (const auto& item : info["file_contents"].items()) {
        const std::size_t length = orva::unicode::length(item.value().get<std::string>());
        total += length;
        if (length < 7000) {
            ++short_bodies;
            // Seventeen full bodies use 119000 of the 120000 characters, so the eighteenth is cut
            // to the remaining 1000 and the last two files get none. Previews are outside this
            // budget, so all 20 files have one.
            EXPECT_EQ(length, 120000u - 17 * 7000u);
        }
    }
    EXPECT_EQ(total, BODY_CHARACTER_BUDGET);
    EXPECT_EQ(info["file_contents"].size(), 18u);
    EXPECT_EQ(short_bodies, 1u);
}

TEST(FileWalk, PipesAndOtherSpecialFilesAreListedButNotRead) {
    TempDir project;
    // The .txt name makes the pipe look like a text file. Opening it to read would block, as
    // nothing writes to it, so a walk that judged by the extension alone would hang here.
    if (!orva::test::make_fifo(project / "pipe.txt")) {
        GTEST_SKIP() << orva::test::no_fifos;
    }
    write_file(project / "plain.txt", "plain");
    const orva::Json info = walk(project.path());
    EXPECT_EQ(file_paths(info), (std::set<std::string>{"pipe.txt", "plain.txt"}));
    EXPECT_EQ(info["total_size_bytes"], 5);
    EXPECT_EQ(info["file_previews"], (orva::Json{{"plain.txt", "plain"}}));
    EXPECT_EQ(info["file_contents"], (orva::Json{{"plain.txt", "plain"}}));
}

TEST(FileWalk, TheDepthsDoNotDependOnATrailingSeparator) {
    TempDir project;
    write_file(project / "a" / "b" / "c.txt", "c");
    // In std::filesystem a path that ends in a separator has an extra, empty last element, so
    // depths worked out by counting elements would differ by one between the two calls.
    EXPECT_EQ(walk(project.path())["project_tree"],
              walk(project.path().string() + "/")["project_tree"]);
}

}  // namespace
}  // namespace summit_module
