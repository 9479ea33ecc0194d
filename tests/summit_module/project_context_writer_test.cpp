#include "summit_module/project_context_writer.h"

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "orva_core/json_text.h"
#include "tests/summit_module/context_fixtures.h"
#include "tests/support/manual_clock.h"
#include "tests/support/skips.h"

namespace summit_module {
namespace {

namespace fs = std::filesystem;
using orva::test::TempDir;
using orva::test::write_file;

// Both builders read one clock that stands still, so that their records agree to the byte,
// scan time included.
const orva::test::ManualClock scan_clock;

std::string written(const std::string& path, const ScanLimits& limits) {
    std::ostringstream out;
    write_project_context(path, limits, out, scan_clock.clock());
    return out.str();
}

std::string built(const std::string& path, const ScanLimits& limits) {
    return orva::json_text::file_text(collect_project_context(path, limits, scan_clock.clock()));
}

// Every kind of member: files of all categories, names and texts that need escaping or are
// not ASCII or not UTF-8, a nested tree, previews and bodies, empty lists, a git record, and
// members larger than the writer holds in memory.
TEST(ProjectContextWriter, WritesTheRecordThatCollectingBuilds) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    test::GitRepository repository;
    repository.commit_file("main.cpp", "int main() {}\n", "start");
    const fs::path root = repository.path();
    write_file(root / "src" / "ünï \"quoted\".txt", "line one\r\nline two\ttab \x01 \"q\"");
    write_file(root / "src" / "deep" / "er" / "notes.md", std::string(9000, 'n'));
    write_file(root / "logo.png", "png");
    write_file(root / "blob.bin", std::string(1536, 'b'));
    write_file(root / "font.woff2", "");
    write_file(root / "README", "no extension");
    write_file(root /
                   "bad\xff"
                   ".txt",
               "a name that is not UTF-8");
    // Reads as the same name as the one above: its text takes that one's place.
    write_file(root /
                   "bad\xfe"
                   ".txt",
               "another name that is not UTF-8");
    // More previews and records than the writer keeps in memory before it spills them to a
    // temporary file.
    for (int i = 0; i < 1200; ++i) {
        write_file(root / "many" / ("f" + std::to_string(i) + (i % 2 == 0 ? ".txt" : ".png")),
                   std::string(600, static_cast<char>('a' + i % 26)));
    }

    TempDir empty;
    TempDir parent;
    const struct {
        std::string path;
        ScanLimits limits;
    } cases[] = {
        {repository.text(), {}},
        {repository.text(), {.max_files = 100000}},
        {repository.text(), {.max_files = 3, .max_file_size_kb = 1, .max_depth = 1}},
        {repository.text(), {.max_files = 0}},
        {repository.text() + "/", {.max_depth = -1}},
        {empty.path().string(), {}},
        {(parent / "missing").string(), {}},
        {"", {}},
    };
    for (const auto& scan : cases) {
        EXPECT_EQ(written(scan.path, scan.limits), built(scan.path, scan.limits))
            << scan.path << " with at most " << scan.limits.max_files << " files";
    }
}

}  // namespace
}  // namespace summit_module
