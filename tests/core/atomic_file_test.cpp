/*
 * Checks that a file is replaced as a whole or not at all. The tests write through
 * text_file::write_bytes, or through replace where the access is to be narrowed, and then look at
 * the content, the permission bits and the names left in the folder. Successful writes have to
 * keep links and modes; the table of failures at the end has to leave the old bytes in place.
 * Cases that the system cannot produce, such as links or permission bits, are skipped there.
 */
#include "orva_core/atomic_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/text_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace fs = std::filesystem;

namespace orva::atomic_file {
namespace {

unsigned mode_of(const fs::path& path) {
    return test::permission_bits(path);
}

// Lists everything in the folder, so that a temporary file left behind shows up as an extra name.
// Sorted, because the order of a directory_iterator is unspecified.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ReplacesTheContentAndKeepsThePermissionBits) {
    QUILLBOX_SKIP_WITHOUT_PERMISSION_BITS();
    test::TempDir dir;
    // 0444 shows that a read-only file can be replaced too: moving a new file over it needs write
    // permission on the folder, not on the file. It stands last, so no later round has to write
    // over the read-only file.
    for (unsigned mode : {0600u, 0640u, 0755u, 0444u}) {
        const auto path = dir / "kept.txt";
        // Longer than the new text, so that writing over it without cutting it off would leave a
        // visible tail.
        test::write_file(path, "an older and much longer text\n");
        ASSERT_TRUE(test::set_permission_bits(path, mode));
        text_file::write_bytes(path, "new\n");
        EXPECT_EQ(test::read_file(path), "new\n");
        EXPECT_EQ(mode_of(path), mode);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"kept.txt"});
    }
    // A new file gets the usual default, as the umask narrows it.
    const auto mask = ::umask(027);  // an int in the C runtime of Windows
    // The usual 0666 without the bits of 027 gives 0640. The mask belongs to the whole process, so
    // it is put back right after the write.
    text_file::write_bytes(dir / "fresh.txt", "x");
    ::umask(mask);
    EXPECT_EQ(mode_of(dir / "fresh.txt"), 0640u);
}

TEST(AtomicFile, OwnerOnlyNarrowsTheModeFromTheStart) {
    QUILLBOX_SKIP_WITHOUT_PERMISSION_BITS();
    test::TempDir dir;
    const auto path = dir / "session.token";
    test::write_file(path, "old secret");
    // Starts wider than wanted: keeping the old bits, as write_bytes does, would leave 0644 here,
    // while owner_only has to end at 0600.
    ASSERT_TRUE(test::set_permission_bits(path, 0644));
    replace(path, "new secret", Access::owner_only);
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(test::read_file(path), "new secret");
}

TEST(AtomicFile, ALinkStaysALinkAndItsTargetIsReplaced) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    test::TempDir dir;
    test::write_file(dir / "real" / "target.txt", "old\n");
    fs::create_directories(dir / "links");
    // A relative link to a relative link, and one that leads to a file not made yet.
    fs::create_symlink("../real/target.txt", dir / "links" / "first");
    // A relative target is read from the folder of the link, not from the working directory. Here
    // "second" leads to "first" in links, and that one to real/target.txt.
    fs::create_symlink("first", dir / "links" / "second");
    fs::create_symlink("../real/later.txt", dir / "links" / "dangling");

    text_file::write_bytes(dir / "links" / "second", "new\n");
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "first"));
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "second"));
    EXPECT_EQ(test::read_file(dir / "real" / "target.txt"), "new\n");

    // The write has to create the file the link points to, not put a plain file in place of the
    // link.
    text_file::write_bytes(dir / "links" / "dangling", "made\n");
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "dangling"));
    EXPECT_EQ(test::read_file(dir / "real" / "later.txt"), "made\n");
    EXPECT_EQ(names_in(dir / "real"), (std::vector<std::string>{"later.txt", "target.txt"}));
}

// A scanner or an indexer that reads the file for a moment makes Windows refuse to replace it:
// the move is tried again for about a second. Other systems replace an open file at once.
TEST(AtomicFile, AFileHeldOpenForAMomentIsStillReplaced) {
    test::TempDir dir;
    const auto path = dir / "held.txt";
    test::write_file(path, "old\n");
    // Held by a pointer so that the other thread can close the file by destroying the stream.
    auto reader = std::make_unique<std::ifstream>(path, std::ios::binary);
    ASSERT_TRUE(reader->is_open());
    std::thread release([&reader] {
        // Long enough for the first attempt to meet the open file, and well within the second or
        // so of further tries.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.reset();
    });
    // An EXPECT and not an ASSERT: leaving the test before join() would destroy a running thread,
    // which ends the whole process.
    EXPECT_NO_THROW(text_file::write_bytes(path, "new\n"));
    release.join();
    EXPECT_EQ(test::read_file(path), "new\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"held.txt"});
}

TEST(AtomicFile, AFileHeldOpenThroughoutIsLeftAsItWasOnWindows) {
    test::TempDir dir;
    const auto path = dir / "held.txt";
    test::write_file(path, "old\n");
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader.is_open());
    // Elsewhere the open reader keeps the old file while the name moves on to the new one, so the
    // write simply succeeds.
    if (!platform::is_windows) {
        text_file::write_bytes(path, "new\n");
        EXPECT_EQ(test::read_file(path), "new\n");
        return;
    }
    try {
        text_file::write_bytes(path, "new\n");
        ADD_FAILURE() << "the file was replaced while another holds it open";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("held.txt"), std::string::npos) << error.what();
    }
    EXPECT_EQ(test::read_file(path), "old\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"held.txt"});
}

// Each failure names the path and its step, and leaves every byte and no temporary file.
struct FailedWrite {
    // Also becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    // A function, because the temporary folder does not exist yet when the table is built.
    fs::path (*target)(const fs::path& folder);  // in the test's folder
    // Text that the error message must contain. The value "loop" also makes the test set up its
    // two links.
    std::string step;
    // In bytes; 0 means that no limit is set.
    std::size_t limit = 0;  // a file size limit that makes the write fail part way
};

// Names the case in test output, which otherwise shows its bytes.
void PrintTo(const FailedWrite& c, std::ostream* out) {
    *out << c.name;
}

class AFailedWrite : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(AFailedWrite, LeavesTheFileAsItWas) {
    const FailedWrite& c = GetParam();
    if (c.limit > 0 && !test::FileSizeLimit::available()) {
        GTEST_SKIP() << test::no_file_size_limit;
    }
    test::TempDir dir;
    const std::string original = "the original text, which must survive\n";
    const auto path = dir / "precious.txt";
    test::write_file(path, original);
    // The names expected at the end, in sorted order to match names_in. A temporary file that was
    // not removed would make the lists differ.
    std::vector<std::string> names{"folder", "precious.txt"};
    if (c.step == "loop") {
        QUILLBOX_SKIP_WITHOUT_SYMLINKS();
        // Each link points to the other, so following them never reaches a file.
        fs::create_symlink("loop_b", dir / "loop_a");
        fs::create_symlink("loop_a", dir / "loop_b");
        names = {"folder", "loop_a", "loop_b", "precious.txt"};
    }
    fs::create_directories(dir / "folder");
    const fs::path target = c.target(dir.path());
    try {
        // Lives inside the try block, so it is destroyed before the catch block and the checks
        // below run. It stays empty for cases without a limit.
        std::optional<test::FileSizeLimit> limit;
        if (c.limit > 0)
            limit.emplace(c.limit);
        // Far more than the 10 bytes that the "disk_full" case allows, so that write starts and
        // then breaks off.
        text_file::write_bytes(target, std::string(100000, 'x'));
        ADD_FAILURE() << "the write succeeded";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        // The message has to give the path the caller asked for, not that of a temporary file.
        EXPECT_NE(text.find(paths::utf8(target)), std::string::npos) << text;
        EXPECT_NE(text.find(c.step), std::string::npos) << text;
    }
    EXPECT_EQ(test::read_file(path), original);
    EXPECT_EQ(names_in(dir.path()), names);
}

// Only "disk_full" aims at precious.txt itself, with the size limit in place of a full disk. The
// others fail before any content is written, at the folder, the links or the kind of target.
INSTANTIATE_TEST_SUITE_P(
    EachFailure, AFailedWrite,
    ::testing::Values(
        FailedWrite{"disk_full", [](const fs::path& folder) { return folder / "precious.txt"; },
                    "writing the temporary file", 10},
        FailedWrite{"no_folder",
                    [](const fs::path& folder) { return folder / "no_such_folder" / "x.txt"; },
                    "creating a temporary file in"},
        FailedWrite{"loop_of_links", [](const fs::path& folder) { return folder / "loop_a"; },
                    "loop"},
        FailedWrite{"a_folder", [](const fs::path& folder) { return folder / "folder"; },
                    "it is a folder"}),
    [](const ::testing::TestParamInfo<FailedWrite>& each) { return each.param.name; });

}  // namespace
}  // namespace orva::atomic_file
