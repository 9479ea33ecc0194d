#include "orva_client_sdk/settings/config_dir.h"

#include <gtest/gtest.h>

#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using test::EnvGuard;

TEST(ConfigDir, ExplicitPathWinsOverAppdata) {
    EnvGuard appdata("APPDATA", "/somewhere/else");
    EXPECT_EQ(resolve_config_dir(std::filesystem::path("/explicit/dir")), "/explicit/dir");
}

TEST(ConfigDir, EmptyExplicitPathFallsBackToAppdata) {
    EnvGuard appdata("APPDATA", "/roaming");
    EXPECT_EQ(resolve_config_dir(std::filesystem::path()), std::filesystem::path("/roaming/ORVA"));
    EXPECT_EQ(resolve_config_dir(std::nullopt), std::filesystem::path("/roaming/ORVA"));
}

TEST(ConfigDir, UnsetOrEmptyAppdataGivesRelativeFolder) {
    for (const auto& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        EnvGuard appdata("APPDATA", value);
        EXPECT_EQ(appdata_config_dir(), std::filesystem::path("./ORVA"));
    }
}

TEST(ConfigDir, EnsureCreatesMissingParentsAndKeepsExisting) {
    test::TempDir temp;
    const auto dir = temp / "a" / "b" / "ORVA";
    EXPECT_EQ(ensure_config_dir(dir), dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    test::write_file(dir / "keep.txt", "x");
    ensure_config_dir(dir);
    EXPECT_EQ(test::read_file(dir / "keep.txt"), "x");
}

TEST(ConfigDir, EnsureFailsWhenAFileStandsInTheWay) {
    test::TempDir temp;
    test::write_file(temp / "blocker", "");
    EXPECT_THROW(ensure_config_dir(temp / "blocker" / "ORVA"), std::runtime_error);
}

}  // namespace
}  // namespace orva
