/*
 * Fills a temporary folder with a file, a subfolder and, where the platform can make them, links
 * and a pipe, and checks what the reader tells of each. read_all drains one reader into a map by
 * name, so the order of the listing does not matter. The test then compares the map with a table
 * and with file_facts of the same paths. A path that cannot be opened as a folder must give no
 * entries.
 */
#include "orva_core/folder_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "orva_core/file_facts.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

struct Seen {
    EntryKind kind;
    bool link;
    std::optional<FileFacts> facts;  // for files
    std::string text;                // read_text_prefix of a regular file, "(refused)" else
};

std::map<std::string, Seen> read_all(const fs::path& folder) {
    std::map<std::string, Seen> seen;
    FolderReader reader(folder);
    EXPECT_TRUE(reader.is_open());
    while (reader.next()) {
        // The text starts as "(refused)", so an entry whose read throws below keeps that value.
        Seen entry{reader.kind(), reader.is_link(), std::nullopt, "(refused)"};
        if (reader.kind() == EntryKind::file) {
            entry.facts = reader.facts();
            EXPECT_EQ(reader.path(), folder / reader.name());
        }
        try {
            // The limit of 4 counts after line ends are converted: "a\r\nbcdef" gives "a\nbc",
            // where the two bytes of the line end have become one.
            entry.text = reader.read_text_prefix(4, text_file::InvalidBytes::replace);
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(reader.name())), std::string::npos)
                << e.what();
        }
        seen.emplace(std::string(reader.name()), entry);
    }
    return seen;
}

// Each kind of entry as the reader tells it, with the facts that file_facts gives the same
// path, and text read through the folder only from regular files.
TEST(FolderReader, TellsEachEntrysKindFactsAndText) {
    TempDir folder;
    write_file(folder / "file.txt", "a\r\nbcdef");
    fs::create_directory(folder / "sub");
    const bool links = test::symlinks_work();
    if (links) {
        fs::create_symlink(folder / "file.txt", folder / "file-link");
        fs::create_directory_symlink(folder / "sub", folder / "sub-link");
        fs::create_symlink(folder / "nowhere", folder / "broken");
    }
    const bool pipe = test::make_fifo(folder / "pipe");

    const std::map<std::string, Seen> seen = read_all(folder.path());
    // With links and a pipe this is 2 + 3 + 1 = 6. The total also catches entries the table does
    // not name, such as the folder itself or its parent.
    EXPECT_EQ(seen.size(), 2u + (links ? 3u : 0u) + (pipe ? 1u : 0u));
    // A link to a file is told as a file, one to a folder has its own kind, and one without a
    // target stays unexamined. The pipe has the kind of a file but its text is refused, since
    // opening a pipe that has no writer can block.
    const struct {
        const char* name;
        bool made;
        EntryKind kind;
        bool link;
        const char* text;
    } cases[] = {
        {"file.txt", true, EntryKind::file, false, "a\nbc"},
        {"sub", true, EntryKind::folder, false, "(refused)"},
        {"file-link", links, EntryKind::file, true, "a\nbc"},
        {"sub-link", links, EntryKind::folder_link, true, "(refused)"},
        {"broken", links, EntryKind::unexamined, true, "(refused)"},
        {"pipe", pipe, EntryKind::file, false, "(refused)"},
    };
    for (const auto& expected : cases) {
        if (!expected.made) {
            continue;
        }
        SCOPED_TRACE(expected.name);
        ASSERT_EQ(seen.count(expected.name), 1u);
        const Seen& entry = seen.at(expected.name);
        EXPECT_EQ(entry.kind, expected.kind);
        EXPECT_EQ(entry.link, expected.link);
        EXPECT_EQ(entry.text, expected.text);
        if (expected.kind == EntryKind::file) {
            const std::optional<FileFacts> facts = file_facts(folder / expected.name);
            // Ends the test before the lines below would read facts that are not there.
            ASSERT_TRUE(facts && entry.facts);
            EXPECT_EQ(entry.facts->size_bytes, facts->size_bytes);
            EXPECT_EQ(entry.facts->modified, facts->modified);
            EXPECT_EQ(entry.facts->regular, facts->regular);
        }
    }
}

TEST(FolderReader, AFolderThatCannotBeOpenedListsNothing) {
    TempDir parent;
    write_file(parent / "file.txt", "not a folder");
    for (const fs::path& path : {parent / "missing", parent / "file.txt"}) {
        FolderReader reader(path);
        EXPECT_FALSE(reader.is_open()) << path;
        EXPECT_FALSE(reader.next()) << path;
    }
}

}  // namespace
}  // namespace orva
