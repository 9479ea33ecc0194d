#include "orva_core/private_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace orva {
namespace {

unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

TEST(PrivateFile, NewAndExistingFilesEndOwnerOnlyWithExactlyTheBytes) {
    test::TempDir dir;
    const auto fresh = dir / "fresh.token";
    private_file::write(fresh, "abc");
    EXPECT_EQ(mode_of(fresh), 0600u);
    EXPECT_EQ(test::read_file(fresh), "abc");

    const auto shared = dir / "shared.token";
    test::write_file(shared, "a much longer old secret\n");
    ASSERT_EQ(::chmod(shared.c_str(), 0644), 0);
    private_file::write(shared, "new");
    EXPECT_EQ(mode_of(shared), 0600u);
    EXPECT_EQ(test::read_file(shared), "new");
}

TEST(PrivateFile, PiecesAreWrittenOneAfterAnother) {
    test::TempDir dir;
    const auto path = dir / "kept.txt";
    test::write_file(path, "old content that is longer than the new");
    const std::string large(100000, 'x');
    const std::string_view pieces[] = {"head\n", "", large, "tail"};
    private_file::write(path, pieces);
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(test::read_file(path), "head\n" + large + "tail");
}

TEST(PrivateFile, FailureNamesThePathAndTheReason) {
    test::TempDir dir;
    const auto path = dir / "missing" / "session.token";
    try {
        private_file::write(path, "secret");
        FAIL() << "writing into a missing folder succeeded";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(path.string()), std::string::npos) << text;
        EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace orva
