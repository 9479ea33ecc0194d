// Where the shared store's files lie, and which of the ways of asking create the data folder.

#include "orva_client_sdk/store/store_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace orva {
namespace {

TEST(StorePaths, OnlyTheGettersCreateTheDataFolder) {
    test::TempDir dir;
    const std::filesystem::path expected = dir / "data" / "orva_shared.db";

    EXPECT_EQ(db_path_in(dir.path()), expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "asking where must create nothing";

    EXPECT_EQ(get_db_path(dir.path()), expected);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    EXPECT_FALSE(std::filesystem::exists(expected)) << "the database itself is the store's to make";
}

}  // namespace
}  // namespace orva
