/*
 * Checks which folder holds the settings and how it is created. An explicit path is taken first,
 * then the folder variables of the environment, and without those a relative folder. Guards set
 * the variables for one scope, so the tests do not disturb each other. One test compares the
 * folder across modules, and there the order of calls matters because the store is shared by the
 * whole process.
 */
#include "orva_client_sdk/settings/config_dir.h"

#include <gtest/gtest.h>

#include "orva_client_sdk/client_sdk.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/tools/audit.h"
#include "orva_client_sdk/tools/policy.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "orva_client_sdk/vault/vault_manager.h"
#include "tests/support/config_home.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using test::EnvGuard;

// The explicit path is used as it stands; ORVA is appended only to a folder taken from the
// environment.
TEST(ConfigDir, ExplicitPathWinsOverAppdata) {
    EnvGuard appdata("APPDATA", "/somewhere/else");
    EXPECT_EQ(resolve_config_dir(std::filesystem::path("/explicit/dir")), "/explicit/dir");
}

// An empty path means the same as no path, so it cannot turn into the current folder.
TEST(ConfigDir, EmptyExplicitPathFallsBackToAppdata) {
    EnvGuard appdata("APPDATA", "/roaming");
    EXPECT_EQ(resolve_config_dir(std::filesystem::path()), std::filesystem::path("/roaming/ORVA"));
    EXPECT_EQ(resolve_config_dir(std::nullopt), std::filesystem::path("/roaming/ORVA"));
}

TEST(ConfigDir, WithoutAnyFolderVariableTheFolderIsRelative) {
    // Both are cleared because either could supply a folder where APPDATA does not. The loop then
    // shows that an empty APPDATA counts like an unset one.
    EnvGuard config_home("XDG_CONFIG_HOME", std::nullopt);
    EnvGuard home("HOME", std::nullopt);
    for (const auto& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        EnvGuard appdata("APPDATA", value);
        EXPECT_EQ(resolve_config_dir(std::nullopt), std::filesystem::path("./ORVA"));
    }
}

// Every module that finds the folder on its own names the facade's folder, here the XDG one
// (APPDATA's on Windows).
TEST(ConfigDir, EveryModuleNamesTheSameFolder) {
    test::TempDir temp;
    const test::ConfigHome config_home(temp / "xdg");
    const std::filesystem::path folder = temp / "xdg" / "ORVA";
    // The process-wide store first: once the facade has made one, it would be reused.
    EXPECT_EQ(get_shared_store()->config_dir(), folder);
    EXPECT_EQ(ORVAClientSDK().config_dir(), folder);
    EXPECT_EQ(PolicyManager(resolve_paths()).config_dir(), folder);
    EXPECT_EQ(AuditLogger(resolve_paths()).config_dir(), folder);
    EXPECT_EQ(get_vault_manager().config_dir(), folder);
    EXPECT_EQ(get_cleanup_manager().appdata(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));
}

// A second call on an existing folder succeeds and leaves its contents alone.
TEST(ConfigDir, EnsureCreatesMissingParentsAndKeepsExisting) {
    test::TempDir temp;
    const auto dir = temp / "a" / "b" / "ORVA";
    EXPECT_EQ(ensure_config_dir(dir), dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    test::write_file(dir / "keep.txt", "x");
    ensure_config_dir(dir);
    EXPECT_EQ(test::read_file(dir / "keep.txt"), "x");
}

// No folder can be made below a regular file, and the caller learns of it by an exception.
TEST(ConfigDir, EnsureFailsWhenAFileStandsInTheWay) {
    test::TempDir temp;
    test::write_file(temp / "blocker", "");
    EXPECT_THROW(ensure_config_dir(temp / "blocker" / "ORVA"), std::runtime_error);
}

}  // namespace
}  // namespace orva
