/*
 * Copies files in a temporary folder and reads their text and facts back, to check that content,
 * size and modification time carry over. The sources come from file_with_fraction, because a copy
 * that cut times to whole seconds would pass unnoticed if the source's time were whole already. A
 * copy of the times alone and a copy from a missing source must both leave the target's text as it
 * was.
 */
#include "orva_core/file_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orva_core/file_facts.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// A file whose modification time has a fraction of a second: a fresh file nearly always has
// one; a second try makes a whole second as unlikely as can be.
fs::path file_with_fraction(const fs::path& path, const std::string& content) {
    // After two whole-second times the path is returned all the same, so a caller that depends on
    // the fraction has to check for it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        test::write_file(path, content);
        const auto facts = file_facts(path);
        if (facts && facts->modified != floor<seconds>(facts->modified)) {
            break;
        }
    }
    return path;
}

TEST(FileCopy, ReplacesTheTargetAndKeepsTheTimeToTheMicrosecond) {
    test::TempDir dir;
    const fs::path source = file_with_fraction(dir / "source.md", "the new text\n");
    const auto source_facts = file_facts(source);
    ASSERT_TRUE(source_facts.has_value());
    ASSERT_NE(source_facts->modified, floor<seconds>(source_facts->modified))
        << "the time keeps no fraction of a second";

    // A null text means that no target exists before the copy. The longer text would leave its
    // tail behind if the copy wrote over the target without cutting it.
    const std::pair<const char*, const char*> targets[] = {
        {"absent", nullptr},
        {"longer", "an older text that is longer than the new one\n"},
        {"shorter", "old\n"},
    };
    for (const auto& [name, old_content] : targets) {
        SCOPED_TRACE(name);
        const fs::path target = dir / (std::string(name) + ".md");
        if (old_content != nullptr) {
            test::write_file(target, old_content);
        }
        copy_file_keeping_times(source, target);
        EXPECT_EQ(test::read_file(target), "the new text\n");
        const auto target_facts = file_facts(target);
        ASSERT_TRUE(target_facts.has_value());
        EXPECT_EQ(target_facts->modified, source_facts->modified);
        EXPECT_EQ(target_facts->size_bytes, source_facts->size_bytes);
    }
}

TEST(FileCopy, TimesAloneGoFromOneFileToTheOther) {
    test::TempDir dir;
    const fs::path source = file_with_fraction(dir / "source.db", "database");
    test::write_file(dir / "copy.db", "another copy");
    copy_file_times(source, dir / "copy.db");
    EXPECT_EQ(file_facts(dir / "copy.db")->modified, file_facts(source)->modified);
    EXPECT_EQ(test::read_file(dir / "copy.db"), "another copy");
}

TEST(FileCopy, AMissingSourceIsAnErrorThatNamesIt) {
    test::TempDir dir;
    test::write_file(dir / "target.md", "kept");
    try {
        copy_file_keeping_times(dir / "missing.md", dir / "target.md");
        // This failure does not end the test, so the target's text is still checked below.
        ADD_FAILURE() << "the copy succeeded";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("missing.md"), std::string::npos) << error.what();
    }
    EXPECT_EQ(test::read_file(dir / "target.md"), "kept");
}

}  // namespace
}  // namespace orva
