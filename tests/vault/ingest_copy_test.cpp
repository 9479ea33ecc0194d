// Copying a file into a vault when the copy cannot be made whole: the page that was there
// stays as it was, nothing torn is left behind, and the message says what went wrong.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/file_size_limit.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"
#include "tests/vault/vault_fixture.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

using test::read_file;
using test::write_file;

// Exercises the copy of a Markdown file into a project vault, once with sources that must be
// refused and once with a good one. The fixture initialises the project first, because both tests
// copy into its vault. The refused cases come from a table: each entry makes a source, may set a
// file size limit, and names part of the expected error. After a copy the tests look at the page
// on disk, the temporary files in its folder and the vault_pages record, so a change to one
// without the others shows.
class IngestCopy : public test::VaultTest {
protected:
    IngestCopy() { manager().init_project(project_text()); }

    fs::path page() const { return project_vault() / "wiki" / "page.md"; }

    // Everything in the page's folder besides the page: a temporary file left behind shows.
    std::vector<std::string> leftovers() const {
        // Goes by the suffix alone: only names ending in ".tmp" are returned. The iteration does
        // not enter subfolders, and it throws if the page's folder does not exist, so call this
        // once a page has been written.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(page().parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".tmp")) {
                names.push_back(name);
            }
        }
        return names;
    }
};

struct RefusedCase {
    const char* name;
    // The file to copy; std::nullopt where this system cannot make such a file, for the reason
    // `cannot_set_up` gives.
    std::function<std::optional<fs::path>(const fs::path& folder, const fs::path& page)> source;
    // Matched as a substring of what(), so the rest of the message, such as a path, is free to
    // vary.
    std::string message;                           // a part of the error
    std::uintmax_t file_size_limit = UINTMAX_MAX;  // no limit: RLIM_INFINITY
    const char* cannot_set_up = "";
};

// Names the case in test output, which otherwise shows its bytes.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedCopy : public IngestCopy, public ::testing::WithParamInterface<RefusedCase> {};

// Makes a good copy, notes the record, then tries a second copy onto the same page. The first copy
// is what gives the refused one something to damage.
TEST_P(RefusedCopy, LeavesTheOldPageAndSaysWhy) {
    const RefusedCase& c = GetParam();
    write_file(temp / "old.md", "old page\n");
    manager().ingest_markdown_file(project_vault(), temp / "old.md", "wiki/page.md");
    // The version is part of the snapshot, so a refused copy that wrote the same content again
    // under a new version would still be noticed.
    const Json record_before = rows("SELECT version, content FROM vault_pages");
    // The source is made after the first copy, since "onto_itself" needs the page to exist, and
    // before the size limit, since the 65536-byte source could not be written under a limit of
    // 4096.
    const std::optional<fs::path> source = c.source(temp.path(), page());
    if (!source) {
        GTEST_SKIP() << c.cannot_set_up;
    }
    try {
        // Declared inside the try block so that the limit object is destroyed, on success or on a
        // throw, before the checks below read the page and the database.
        std::optional<test::FileSizeLimit> limit;
        if (c.file_size_limit != UINTMAX_MAX) {
            limit.emplace(c.file_size_limit);
        }
        manager().ingest_markdown_file(project_vault(), *source, "wiki/page.md");
        // ADD_FAILURE does not leave the test, so the checks below still run and show what the
        // unexpected copy changed.
        ADD_FAILURE() << "the copy was made";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_EQ(read_file(page()), "old page\n");
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(rows("SELECT version, content FROM vault_pages"), record_before);
}

INSTANTIATE_TEST_SUITE_P(
    EachCopy, RefusedCopy,
    ::testing::Values(
        RefusedCase{"disk_full_part_way",
                    [](const fs::path& folder, const fs::path&) -> std::optional<fs::path> {
                        if (!test::FileSizeLimit::available()) {
                            return std::nullopt;
                        }
                        // Sixteen times the 4096-byte limit: the copy can start writing and must
                        // fail with most of the bytes still to come.
                        write_file(folder / "big.md", std::string(64 * 1024, 'n'));
                        return folder / "big.md";
                    },
                    "writing the temporary file", 4096, test::no_file_size_limit},
        RefusedCase{
            "onto_itself",
            [](const fs::path&, const fs::path& page) -> std::optional<fs::path> { return page; },
            "is already this page"},
        RefusedCase{"size_not_known",
                    [](const fs::path&, const fs::path&) -> std::optional<fs::path> {
                        // A file of the kernel's, which says it is empty and is not.
                        const fs::path status = "/proc/self/status";
                        return fs::exists(status) ? std::optional(status) : std::nullopt;
                    },
                    "its size cannot be known", UINTMAX_MAX, test::no_devices_as_files},
        RefusedCase{"pipe",
                    [](const fs::path& folder, const fs::path&) -> std::optional<fs::path> {
                        // Opening a pipe for reading normally blocks until a writer appears, so a
                        // copy that opened it before looking at its type would hang here instead
                        // of failing.
                        if (!test::make_fifo(folder / "pipe.md")) {
                            return std::nullopt;
                        }
                        return folder / "pipe.md";
                    },
                    "not a regular file", UINTMAX_MAX, test::no_fifos},
        RefusedCase{"over_the_limit",
                    [](const fs::path& folder, const fs::path&) -> std::optional<fs::path> {
                        write_file(folder / "huge.md", "");
                        // Resizing gives the file a length one byte past the limit, 16777217,
                        // without writing that many bytes. The expected message spells the limit
                        // out, so a new INGEST_MAX_BYTES needs a new text there.
                        fs::resize_file(folder / "huge.md", VaultManager::INGEST_MAX_BYTES + 1);
                        return folder / "huge.md";
                    },
                    "more than the 16777216 allowed"}),
    [](const ::testing::TestParamInfo<RefusedCase>& each) { return each.param.name; });

TEST_F(IngestCopy, AGoodCopyReplacesThePageWholeWithTheSourcesBitsAndTime) {
    write_file(page(), "old page\n");
    write_file(temp / "new.md", "# new\n");
    const bool bits_kept = test::permission_bits_kept();  // Windows keeps none
    if (bits_kept) {
        // With the common umask of 022 a new file gets 0644, so 0640 on the page shows that the
        // bits came from the source.
        fs::permissions(temp / "new.md", fs::perms(0640));
    }
    // Five hours back, so the moment of the copy cannot pass for the source's time. It is set
    // after the last write to the source, because writing would move the time again.
    const auto time = test::modified(temp / "new.md") - std::chrono::hours(5);
    test::set_modified(temp / "new.md", time);

    const Json result =
        manager().ingest_markdown_file(project_vault(), temp / "new.md", "wiki/page.md");
    EXPECT_EQ(result["status"], "ok");
    EXPECT_EQ(read_file(page()), "# new\n");
    if (bits_kept) {
        EXPECT_EQ(fs::status(page()).permissions(), fs::perms(0640));
    }
    EXPECT_EQ(test::modified(page()), time);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(rows("SELECT content FROM vault_pages")[0]["content"], "# new\n");
}

}  // namespace
}  // namespace orva
