/*
 * Checks how the SDK's settings file is created, read and saved. Loading from a folder without the
 * file writes one with defaults, where the bridge address may come from the environment. Once the
 * file exists its contents rule: they are returned unchanged, and the accessors supply a default
 * for a missing address. A file that cannot be used is an error and is never replaced.
 */
#include "orva_client_sdk/settings/sdk_config.h"

#include <gtest/gtest.h>

#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

using test::EnvGuard;

TEST(SdkConfig, FirstLoadWritesTheDefaultsInOrder) {
    // A value set on the machine running the tests would otherwise end up in the new file.
    EnvGuard bridge("ORVA_LOCAL_BRIDGE_URL", std::nullopt);
    test::TempDir dir;
    const Json config = sdk_config::load(dir.path());
    // A text file like every other: CR LF line ends on Windows.
    EXPECT_EQ(test::read_file(dir / "sdk_config.json"),
              test::on_disk("{\n  \"server_url\": \"https://api.orva.cloud\",\n"
                            "  \"local_bridge_url\": \"http://127.0.0.1:8350\"\n}"));
    EXPECT_EQ(sdk_config::server_url(config), "https://api.orva.cloud");
    EXPECT_EQ(sdk_config::local_bridge_url(config), "http://127.0.0.1:8350");
}

// The first load stores the variable's value, its trailing slash included. The second finds the
// file and takes no notice of the changed variable.
TEST(SdkConfig, BridgeUrlFromTheEnvironmentOnlyWhenCreating) {
    test::TempDir dir;
    {
        EnvGuard bridge("ORVA_LOCAL_BRIDGE_URL", "http://127.0.0.1:9999/");
        EXPECT_EQ(sdk_config::local_bridge_url(sdk_config::load(dir.path())),
                  "http://127.0.0.1:9999/");
    }
    EnvGuard bridge("ORVA_LOCAL_BRIDGE_URL", "http://changed:1");
    EXPECT_EQ(sdk_config::local_bridge_url(sdk_config::load(dir.path())), "http://127.0.0.1:9999/");
}

// Set but empty is not the same as unset: the empty address is stored and no default takes its
// place.
TEST(SdkConfig, EmptyEnvironmentValueIsStored) {
    EnvGuard bridge("ORVA_LOCAL_BRIDGE_URL", "");
    test::TempDir dir;
    EXPECT_EQ(sdk_config::local_bridge_url(sdk_config::load(dir.path())), "");
}

TEST(SdkConfig, PartialFileIsNeitherCompletedNorRewritten) {
    EnvGuard bridge("ORVA_LOCAL_BRIDGE_URL", "http://from-env:1");
    test::TempDir dir;
    const std::string text = "{\"server_url\": \"https://x.test/\", \"extra\": [1]}";
    test::write_file(dir / "sdk_config.json", text);
    const Json config = sdk_config::load(dir.path());
    EXPECT_EQ(sdk_config::server_url(config), "https://x.test/");
    // The missing address comes from the built-in default, not from the variable set above, which
    // matters only when the file is created.
    EXPECT_EQ(sdk_config::local_bridge_url(config), "http://127.0.0.1:8350");
    EXPECT_EQ(config["extra"], Json::array({1}));
    EXPECT_EQ(test::read_file(dir / "sdk_config.json"), text);
}

TEST(SdkConfig, NonAsciiIsWrittenAsIs) {
    test::TempDir dir;
    Json config = {{"server_url", "https://ü.test"}};
    sdk_config::save(dir.path(), config);
    EXPECT_EQ(test::read_file(dir / "sdk_config.json"),
              test::on_disk("{\n  \"server_url\": \"https://\xC3\xBC.test\"\n}"));
}

struct BrokenFile {
    const char* name;
    std::string bytes;
};

class SdkConfigBrokenFile : public testing::TestWithParam<BrokenFile> {};

// The load must not fall back to writing defaults, which would destroy settings the user could
// still repair.
TEST_P(SdkConfigBrokenFile, LoadFailsAndLeavesTheFileAlone) {
    test::TempDir dir;
    test::write_file(dir / "sdk_config.json", GetParam().bytes);
    EXPECT_THROW(sdk_config::load(dir.path()), std::runtime_error);
    EXPECT_EQ(test::read_file(dir / "sdk_config.json"), GetParam().bytes);
}

// The last two cases are well-formed objects whose address is not text. A missing address is fine,
// but one that is null is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdkConfigBrokenFile,
    testing::Values(BrokenFile{"empty", ""},
                    BrokenFile{"byte_order_mark", "\xEF\xBB\xBF{\"server_url\": \"https://a\"}"},
                    BrokenFile{"invalid_utf8", "{\"server_url\": \"https://\xFF\"}"},
                    BrokenFile{"invalid_json", "{\"server_url\": "},
                    BrokenFile{"list", "[\"https://a\"]"}, BrokenFile{"text", "\"https://a\""},
                    BrokenFile{"url_number", "{\"server_url\": 5}"},
                    BrokenFile{"url_null", "{\"local_bridge_url\": null}"}),
    [](const auto& case_info) { return case_info.param.name; });

// A regular file stands where the folder should be. This has to be told apart from a missing
// settings file, which would lead to defaults.
TEST(SdkConfig, UnreadableFolderIsAnError) {
    test::TempDir dir;
    test::write_file(dir / "blocker", "");
    EXPECT_THROW(sdk_config::load(dir / "blocker"), std::runtime_error);
}

}  // namespace
}  // namespace orva
