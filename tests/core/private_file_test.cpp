/*
 * Checks that private_file::write leaves a file with exactly the given bytes and access for its
 * owner alone, whether or not it existed before, and that a failure throws an error with path and
 * reason but without the content. Permission checks run only where the system keeps such bits.
 */
#include "orva_core/private_file.h"

#include <gtest/gtest.h>

#include <system_error>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

unsigned mode_of(const std::filesystem::path& path) {
    return test::permission_bits(path);
}

TEST(PrivateFile, NewAndExistingFilesEndOwnerOnlyWithExactlyTheBytes) {
    QUILLBOX_SKIP_WITHOUT_PERMISSION_BITS();
    test::TempDir dir;
    const auto fresh = dir / "fresh.token";
    private_file::write(fresh, "abc");
    EXPECT_EQ(mode_of(fresh), 0600u);
    EXPECT_EQ(test::read_file(fresh), "abc");

    const auto shared = dir / "shared.token";
    test::write_file(shared, "a much longer old secret\n");
    // A mode given at creation does not affect an existing file, so this one starts readable by
    // others. Without that start the later 0600 check would prove nothing, hence the assertion.
    ASSERT_TRUE(test::set_permission_bits(shared, 0644));
    private_file::write(shared, "new");
    EXPECT_EQ(mode_of(shared), 0600u);
    EXPECT_EQ(test::read_file(shared), "new");
}

TEST(PrivateFile, PiecesAreWrittenOneAfterAnother) {
    test::TempDir dir;
    const auto path = dir / "kept.txt";
    test::write_file(path, "old content that is longer than the new");
    const std::string large(100000, 'x');
    // The empty piece must add nothing and must not end the writing early.
    const std::string_view pieces[] = {"head\n", "", large, "tail"};
    private_file::write(path, pieces);
    if (test::permission_bits_kept()) {
        EXPECT_EQ(mode_of(path), 0600u);
    }
    EXPECT_EQ(test::read_file(path), "head\n" + large + "tail");
}

TEST(PrivateFile, FailureNamesThePathAndTheReason) {
    test::TempDir dir;
    // The parent folder is absent, and write must fail instead of creating it.
    const auto path = dir / "missing" / "session.token";
    try {
        private_file::write(path, "secret");
        FAIL() << "writing into a missing folder succeeded";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(paths::utf8(path)), std::string::npos) << text;
        // The system's own words for a missing folder (ERROR_PATH_NOT_FOUND on Windows).
        const std::string reason =
            platform::is_windows ? std::system_category().message(3) : "No such file or directory";
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        // The file is called session.token, so its own name cannot cause a match here.
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace orva
