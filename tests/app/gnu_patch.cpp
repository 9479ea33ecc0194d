/*
 * Writes a text and a diff to two files, runs the external patch program on them and returns what
 * the text file then holds, so that a diff is judged by an independent implementation.
 */
#include "tests/app/gnu_patch.h"

#include <gtest/gtest.h>

#include "orva_core/process.h"
#include "tests/support/temp_dir.h"

namespace quillbox::test {

std::string apply_with_patch(const std::filesystem::path& scratch, std::string_view original,
                             std::string_view diff) {
    const auto copy = scratch / "patched_copy.txt";
    const auto diff_file = scratch / "change.diff";
    orva::test::write_file(copy, original);
    orva::test::write_file(diff_file, diff);
    orva::process::Options options;
    options.capture_stderr = true;
    options.timeout = std::chrono::seconds(60);
    // --batch keeps patch from stopping to ask a question, and --no-backup-if-mismatch keeps an
    // inexact match from leaving a backup file in `scratch`.
    auto result = orva::process::run({"patch", "--batch", "--no-backup-if-mismatch", "--unified",
                                      copy.string(), "--input", diff_file.string()},
                                     options);
    EXPECT_EQ(result.exit_code, 0) << result.output << result.error_output << "diff:\n" << diff;
    return orva::test::read_file(copy);
}

}  // namespace quillbox::test
