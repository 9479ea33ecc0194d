// Loading, reloading and saving execution_policy.json, and the mode names it may hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "orva_client_sdk/tools/policy.h"
#include "orva_core/json_text.h"
#include "orva_core/timestamp.h"
#include "tests/support/test_platform.h"
#include "tests/tools/appdata_dir.h"
#include "tools/policy_mode.h"

namespace orva {
namespace {

// Compared as a whole vector, so the order counts as well as the entries. Order matters to callers
// because the first matching fragment is the one named in a refusal.
const std::vector<std::string> DEFAULT_FRAGMENTS{
    "format",      "rd /s",    "del /f",     "shutdown",  "reboot",
    "taskkill /f", "net user", "reg delete", "sc delete",
};

// Differs from the defaults in mode, permissions, roots and fragments, so whichever part outlived
// a failed reload would show up in expect_defaults(). The extra key must not make the file
// unusable.
const char* const GOOD_POLICY = R"({
  "mode": "developer",
  "permissions": {"execute_commands": true, "write_files": true},
  "allowed_roots": ["/srv/build"],
  "blocked_commands": ["shutdown"],
  "updated_at": "2026-01-01T00:00:00",
  "unknown_key": [1, 2]
})";

// Compares the permissions as text, so a changed key order fails as well as a changed value.
void expect_defaults(const PolicyManager& policy) {
    EXPECT_EQ(policy.mode(), ExecutionMode::SUGGEST_ONLY);
    EXPECT_EQ(json_text::column_text(policy.permissions()),
              R"({"read_files": true, "write_files": false, "execute_commands": false, )"
              R"("browser_control": false, "internet_access": false, "install_packages": false, )"
              R"("delete_files": false, "actions_outside_project": false})");
    EXPECT_TRUE(policy.allowed_roots().empty());
    EXPECT_EQ(policy.blocked_commands(), DEFAULT_FRAGMENTS);
}

// The ids are kept on the manager but play no part in the path, so different callers share one
// policy file.
TEST(PolicyFile, IsFoundInAppDataWhateverTheCaller) {
    test::AppDataDir env;
    const PolicyManager policy(env.paths(), std::string("user-1"), std::string("device-1"));
    EXPECT_EQ(policy.config_dir(), env.config_dir());
    EXPECT_EQ(policy.policy_file(), env.policy_file());
    EXPECT_EQ(policy.user_id(), "user-1");
    EXPECT_EQ(policy.device_id(), "device-1");
}

TEST(PolicyFile, MissingFileGivesTheDefaults) {
    test::AppDataDir env;
    const PolicyManager policy(env.paths());
    expect_defaults(policy);
    // The default policy grants read_files, and suggest_only lets a reading tool run.
    EXPECT_TRUE(policy.check_tool_allowed("read_file", Json::object()).allowed);
    // Checked after the judgement, so neither building the manager nor asking it may create the
    // file.
    EXPECT_FALSE(std::filesystem::exists(env.policy_file())) << "loading must not write";
}

TEST(PolicyFile, PresentFileReplacesTheWholePolicy) {
    test::AppDataDir env;
    env.write_policy(GOOD_POLICY);
    const PolicyManager policy(env.paths());
    EXPECT_EQ(policy.mode(), ExecutionMode::DEVELOPER);
    // The text holds exactly the two keys of the file. If the file were merged over the defaults,
    // read_files and the others would appear here as well.
    EXPECT_EQ(json_text::column_text(policy.permissions()),
              R"({"execute_commands": true, "write_files": true})");
    EXPECT_EQ(policy.allowed_roots(), std::vector<std::string>{"/srv/build"});
    EXPECT_EQ(policy.blocked_commands(), std::vector<std::string>{"shutdown"});
}

// An empty object is a valid file, unlike a missing one. It drops the default read_files grant, so
// read_file is refused here although it is allowed with no file, and it drops the default blocked
// fragments too.
TEST(PolicyFile, MissingKeysTakeEmptyValuesNotTheDefaults) {
    test::AppDataDir env;
    env.write_policy("{}");
    const PolicyManager policy(env.paths());
    EXPECT_EQ(policy.mode(), ExecutionMode::SUGGEST_ONLY);
    EXPECT_TRUE(policy.permissions().empty());
    EXPECT_TRUE(policy.allowed_roots().empty());
    EXPECT_TRUE(policy.blocked_commands().empty());
    EXPECT_EQ(policy.check_tool_allowed("read_file", Json::object()).reason,
              "Permission 'read_files' denied");
}

// The content is written as raw bytes, since some rows are not valid UTF-8 or not JSON at all.
struct BrokenFile {
    const char* name;
    std::string bytes;
};

// Cases show by name in test listings, not as raw bytes.
void PrintTo(const BrokenFile& c, std::ostream* out) {
    *out << c.name;
}

class UnusablePolicyFile : public ::testing::TestWithParam<BrokenFile> {};

// Each of these yields the defaults, also right after a good load: nothing survives.
TEST_P(UnusablePolicyFile, GivesTheDefaultsEvenAfterAGoodLoad) {
    test::AppDataDir env;
    env.write_policy(GOOD_POLICY);
    PolicyManager policy(env.paths());
    // Stops the test if the good file did not load, because the checks after the reload would then
    // prove nothing.
    ASSERT_EQ(policy.mode(), ExecutionMode::DEVELOPER);

    test::write_file(env.policy_file(), GetParam().bytes);
    // The reload must not throw on a bad file: an exception here would fail the test.
    policy.reload();
    expect_defaults(policy);
    // This request fits the good policy in its permission, its root and its fragments, so the
    // refusal must come from the default mode.
    const Json command{{"command", "ls"}, {"cwd", "/srv/build"}};
    EXPECT_EQ(policy.check_tool_allowed("execute_command", command).reason,
              "Mode suggest_only blocks execute_command");

    env.write_policy(GOOD_POLICY);
    policy.reload();
    EXPECT_EQ(policy.mode(), ExecutionMode::DEVELOPER) << "the next reload picks up a good file";
}

// The row half_written keeps 40 bytes, which end right after the "permissions" key. The developer
// mode is complete by then, so a reader that accepted what it had would leave suggest_only. The
// top-level rows are valid JSON but not objects, and the byte order mark makes a file unusable
// although the JSON after it is valid.
const BrokenFile BROKEN_FILES[] = {
    {"byte_order_mark", "\xEF\xBB\xBF{\"mode\": \"developer\"}"},
    {"invalid_json", "{\"mode\": \"developer\","},
    {"half_written", std::string(GOOD_POLICY).substr(0, 40)},
    {"empty_file", ""},
    {"not_utf8", "{\"mode\": \"developer\", \"allowed_roots\": [\"/srv/\xFF\"]}"},
    {"top_level_list", "[{\"mode\": \"developer\"}]"},
    {"top_level_text", "\"developer\""},
    {"top_level_null", "null"},
    // Values of the wrong shape make the file unusable as a whole, so that no judgement can
    // run on a policy that was not read as it was written.
    {"permissions_list", R"({"mode": "developer", "permissions": ["execute_commands"]})"},
    {"permissions_text", R"({"mode": "developer", "permissions": "all"})"},
    {"permissions_true", R"({"mode": "developer", "permissions": true})"},
    {"roots_numbers", R"({"mode": "developer", "allowed_roots": [1, 2]})"},
    {"roots_mixed", R"({"mode": "developer", "allowed_roots": ["/srv", null]})"},
    {"roots_text", R"({"mode": "developer", "allowed_roots": "/srv"})"},
    {"fragments_text", R"({"mode": "developer", "blocked_commands": "format"})"},
    {"fragments_nested", R"({"mode": "developer", "blocked_commands": [["format"]]})"},
    {"fragments_object", R"({"mode": "developer", "blocked_commands": {"a": "format"}})"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnusablePolicyFile, ::testing::ValuesIn(BROKEN_FILES),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Null is the one value of another kind that a container may hold. It gives an empty container,
// not the default one, and the mode beside it still stands.
TEST(PolicyFile, ContainerSetToNullCountsAsMissing) {
    test::AppDataDir env;
    env.write_policy(
        R"({"mode": "developer", "permissions": null, "allowed_roots": null,
            "blocked_commands": null})");
    const PolicyManager policy(env.paths());
    EXPECT_EQ(policy.mode(), ExecutionMode::DEVELOPER);
    EXPECT_TRUE(policy.permissions().empty());
    EXPECT_TRUE(policy.allowed_roots().empty());
    EXPECT_TRUE(policy.blocked_commands().empty());
}

// A mode of the wrong kind does not spoil the file, unlike a container of the wrong kind. Only the
// mode falls back, so the granted internet_access still lets web_search run under suggest_only.
TEST(PolicyFile, ModeOfAnotherKindIsSuggestOnlyAndTheRestStands) {
    test::AppDataDir env;
    env.write_policy(R"({"mode": {"name": "developer"}, "permissions": {"internet_access": true},
                        "blocked_commands": ["x"]})");
    const PolicyManager policy(env.paths());
    EXPECT_EQ(policy.mode(), ExecutionMode::SUGGEST_ONLY);
    EXPECT_TRUE(policy.check_tool_allowed("web_search", Json::object()).allowed);
    EXPECT_EQ(policy.blocked_commands(), std::vector<std::string>{"x"});
}

// Truth follows emptiness and zero, not meaning: the text "no" and the list [0] are not empty and
// grant, while 0.0 and the empty object refuse. The null parameters count as none.
TEST(PolicyFile, PermissionValuesOfAnyKindAreJudgedByTruth) {
    test::AppDataDir env;
    env.write_policy(R"({"mode": "developer", "permissions": {"read_files": "no",
        "write_files": 0.0, "delete_files": [0], "internet_access": {}}})");
    const PolicyManager policy(env.paths());
    EXPECT_TRUE(policy.check_tool_allowed("read_file", nullptr).allowed);
    EXPECT_TRUE(policy.check_tool_allowed("delete_file", nullptr).allowed);
    EXPECT_FALSE(policy.check_tool_allowed("write_file", nullptr).allowed);
    EXPECT_FALSE(policy.check_tool_allowed("fetch_url", nullptr).allowed);
}

TEST(PolicyFile, SaveWritesTheHeldPolicyInTheFileForm) {
    test::AppDataDir env;
    // The mode is an older spelling with blanks and capitals, so the saved name shows that the
    // normalised mode is written and not the text that was read. In the raw string, each pair of
    // back slashes is JSON's escape for one.
    env.write_policy(R"({"mode": " Execute_Safe ", "permissions": {"write_files": true},
                        "allowed_roots": ["C:\\Work\\été"]})");
    PolicyManager policy(env.paths());
    // With the folder gone, save() has to create it before it can write the file.
    std::filesystem::remove_all(env.config_dir());
    policy.save();

    const std::string text = test::read_file(env.policy_file());
    const Json saved = json_text::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved.items()) {
        keys.push_back(key);
    }
    // The keys are collected in file order, so this fixes their order as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"mode", "permissions", "allowed_roots",
                                              "blocked_commands", "updated_at"}));
    EXPECT_EQ(saved["mode"], "execute_auto_project");
    EXPECT_EQ(saved["blocked_commands"], Json::array()) << "the empty value of the loaded file";
    const auto stamp = timestamp::parse_iso(saved["updated_at"].get<std::string>());
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(stamp.has_value());
    EXPECT_FALSE(stamp->has_zone);
    EXPECT_NE(text.find("été"), std::string::npos) << "non-ASCII kept";
    // Position 1 is right behind the opening brace, so this pins the two-space indent and the mode
    // as first key. on_disk() gives the expected text the form it has in the file.
    EXPECT_EQ(text.find(test::on_disk("\n  \"mode\": \"execute_auto_project\",")), 1u) << text;
    EXPECT_NE(text.back(), '\n');

    // Reads the saved file back, which shows that the escaped path survives the round trip.
    policy.reload();
    EXPECT_EQ(policy.mode(), ExecutionMode::EXECUTE_AUTO_PROJECT);
    EXPECT_EQ(policy.allowed_roots(), std::vector<std::string>{"C:\\Work\\été"});
}

TEST(PolicyFile, SaveOfEditedPolicyIsWhatTheNextLoadSees) {
    test::AppDataDir env;
    PolicyManager policy(env.paths());
    policy.set_mode(ExecutionMode::FULL_LOCAL);
    policy.set_permissions(Json{{"execute_commands", true}});
    policy.set_allowed_roots({paths::utf8(env.temp.path())});
    policy.set_blocked_commands({"Format"});
    policy.save();

    // A second manager reads the file, so nothing can come from the first one's memory.
    const PolicyManager reread(env.paths());
    EXPECT_EQ(reread.mode(), ExecutionMode::FULL_LOCAL);
    // The cwd lies in the allowed root, so only the fragment can refuse. It matches whatever the
    // case, is named as it was set, and holds even in full_local.
    const Json command{{"command", "FORMAT x"}, {"cwd", paths::utf8(env.temp.path())}};
    EXPECT_EQ(reread.check_tool_allowed("execute_command", command).reason,
              "Blocked command: Format");
}

TEST(PolicyFile, SaveFailureReachesTheCaller) {
    test::AppDataDir env;
    // A plain file takes the place of the folder, so the folder cannot be created. Building the
    // manager must still succeed; only save() throws.
    test::write_file(env.config_dir(), "a file where the folder should be");
    const PolicyManager policy(env.paths());
    EXPECT_THROW(policy.save(), std::runtime_error);
}

// The instance lives as long as the process. A test that asked for it earlier in the same process
// would fix other ids and make these checks fail.
TEST(PolicyFile, ProcessWidePolicyKeepsItsFirstIds) {
    test::AppDataDir env;
    PolicyManager& first = get_policy_manager(env.paths(), std::string("u1"), std::string("d1"));
    PolicyManager& second = get_policy_manager(env.paths(), std::string("u2"), std::string("d2"));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.user_id(), "u1");
    EXPECT_EQ(second.device_id(), "d1");
}

// The value is JSON of whatever kind, because a policy file may hold anything under "mode".
struct ModeCase {
    const char* name;
    Json value;
    ExecutionMode expected;
};

// Cases show by name in test listings, not as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeNormalisation : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeNormalisation, FindsTheMode) {
    // Compared by name, so that a failure prints readable modes. The ExecutionMode test below
    // checks these names themselves.
    EXPECT_EQ(mode_text(_normalize_mode(GetParam().value)), mode_text(GetParam().expected));
}

// Blanks are trimmed at the ends and capitals are ignored, but "full local" with an inner blank is
// no mode name. Whatever is not recognised becomes suggest_only, and a list or object holding
// "developer" is not searched for it.
const ModeCase MODE_CASES[] = {
    {"execute_confirmed_upper", "EXECUTE_CONFIRMED", ExecutionMode::EXECUTE_CONFIRMED},
    {"execute_safe_mixed_spaces", "  eXecute_SAFE\t\n", ExecutionMode::EXECUTE_AUTO_PROJECT},
    {"developer", "Developer", ExecutionMode::DEVELOPER},
    {"full_local", " full_local", ExecutionMode::FULL_LOCAL},
    {"observe_upper", "OBSERVE_ONLY", ExecutionMode::OBSERVE_ONLY},
    {"unknown_text", "yolo", ExecutionMode::SUGGEST_ONLY},
    {"inner_space", "full local", ExecutionMode::SUGGEST_ONLY},
    {"empty_text", "", ExecutionMode::SUGGEST_ONLY},
    {"spaces_only", "   ", ExecutionMode::SUGGEST_ONLY},
    {"number", 3, ExecutionMode::SUGGEST_ONLY},
    {"zero", 0, ExecutionMode::SUGGEST_ONLY},
    {"true", true, ExecutionMode::SUGGEST_ONLY},
    {"null", nullptr, ExecutionMode::SUGGEST_ONLY},
    {"list", Json::array({"developer"}), ExecutionMode::SUGGEST_ONLY},
    {"object", Json{{"mode", "developer"}}, ExecutionMode::SUGGEST_ONLY},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModeNormalisation, ::testing::ValuesIn(MODE_CASES),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Checks both directions, so each name must also be read back as its mode. A new mode needs a row
// here.
TEST(ExecutionMode, TextValues) {
    const std::vector<std::pair<ExecutionMode, std::string_view>> expected{
        {ExecutionMode::OBSERVE_ONLY, "observe_only"},
        {ExecutionMode::SUGGEST_ONLY, "suggest_only"},
        {ExecutionMode::CONFIRM_EACH, "confirm_each"},
        {ExecutionMode::EXECUTE_CONFIRMED, "execute_confirmed"},
        {ExecutionMode::EXECUTE_AUTO_PROJECT, "execute_auto_project"},
        {ExecutionMode::DEVELOPER, "developer"},
        {ExecutionMode::FULL_LOCAL, "full_local"},
    };
    for (const auto& [mode, text] : expected) {
        EXPECT_EQ(mode_text(mode), text);
        EXPECT_EQ(_normalize_mode(Json(text)), mode) << text;
    }
}

}  // namespace
}  // namespace orva
