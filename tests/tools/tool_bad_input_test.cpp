// The tool runner on input it must survive: odd parameters and names, huge parameters, and
// token files of every kind.

#include <gtest/gtest.h>

#include <string>

#include "orva_client_sdk/tools/tool_manager.h"
#include "orva_core/unicode.h"
#include "tests/tools/tool_runner_fixture.h"
#include "tools/tool_device_id.h"

namespace orva {
namespace {

// Comparisons in these tests are between rendered strings, so key order and spacing count: an
// expected object must name its keys in the order in which the runner writes them.
std::string text(const Json& value) {
    return json_text::column_text(value);
}

class ToolBadInput : public test::ToolRunnerTest {};

// Parameters of the wrong kind give a returned error, not an exception. The call still leaves one
// row in each table, with the parameters stored as they came.
TEST_F(ToolBadInput, ParametersThatAreNotAnObjectAreJudgedRecordedAndNotSent) {
    const struct {
        Json parameters;
        const char* kind;
    } cases[] = {{Json::array({1}), "array"}, {nullptr, "null"}, {"path", "string"}, {7, "number"}};
    // Rows pile up over the loop. Since every case adds exactly one to each table, row is also the
    // index of the current case.
    std::size_t row = 0;
    for (const auto& c : cases) {
        const std::string error =
            std::string("the parameters of tool 'read_file' are not a JSON ") + "object, but " +
            c.kind;
        EXPECT_EQ(text(runner().run_tool("read_file", c.parameters).to_json()),
                  text(Json{{"success", false}, {"error", error}}));
        EXPECT_EQ(tool_results().at(row)["parameters_json"], text(c.parameters));
        // The stored error has no "success" key, unlike the record that run_tool returns.
        EXPECT_EQ(tool_results().at(row)["result_json"], text(Json{{"error", error}}));
        EXPECT_EQ(audit_rows().at(row)["action_type"], "tool_error");
        ++row;
    }
    EXPECT_TRUE(bridge.requests().empty());

    // Refusals still come first: a blocked tool is recorded as blocked.
    env.write_policy("[]");
    // The null parameters would fail too, as in the loop above, so the policy's text in the answer
    // shows which check ran first. A policy file holding a list falls back to suggest_only.
    EXPECT_EQ(runner().run_tool("execute_command", nullptr).to_json()["error"],
              "[POLICY BLOCKED] Mode suggest_only blocks execute_command");
}

TEST_F(ToolBadInput, NamesAndIdsThatAreNotUtf8AreRefusedBeforeAnything) {
    // Any name is text; a name the policy does not know runs only in full_local.
    env.write_policy(test::replace_all(test::open_policy, "developer", "full_local"));
    // An empty name is valid UTF-8, so it passes the text check and is sent like any other.
    EXPECT_EQ(runner().run_tool("", Json::object()).to_json()["success"], true);
    EXPECT_EQ(bridge.requests().at(0).body, R"({"tool": "", "parameters": {}})");

    // The bytes FF and FE can occur nowhere in UTF-8, so this is three good characters followed by
    // two invalid bytes.
    const std::string broken = "run\xff\xfe";
    const struct {
        const char* name;
        std::string tool;
        // Filled by position below: conversation, project and module id, then the flag. Moving a
        // member would put the broken text into another field, and the expected message would no
        // longer fit.
        ToolRunOptions options;
        const char* what;
    } cases[] = {
        {"tool", broken, {}, "run_tool: tool"},
        {"conversation", "read_file", {broken, {}, {}, false}, "run_tool: conversation_id"},
        {"project", "read_file", {{}, broken, {}, false}, "run_tool: project_id"},
        {"module", "read_file", {{}, {}, broken, true}, "run_tool: module_id"},
    };
    for (const auto& c : cases) {
        try {
            // Broken text in a name or id is thrown to the caller, where bad parameters come back
            // as an error record.
            runner().run_tool(c.tool, Json::object(), c.options);
            // ADD_FAILURE lets the loop go on, so one case that does not throw does not hide the
            // others.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const unicode::InvalidUtf8Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.what) + " is not valid UTF-8");
        }
    }
    // The single request and rows are those of the empty name above; the four refused calls added
    // nothing.
    EXPECT_EQ(bridge.requests().size(), 1u);
    EXPECT_EQ(tool_results().size(), 1u);
    EXPECT_EQ(audit_rows().size(), 1u);

    // Parameters are JSON, whose text carries U+FFFD for invalid bytes.
    EXPECT_EQ(runner().run_tool("read_file", {{"path", broken}}).to_json()["success"], true);
    // Each invalid byte is replaced on its own: two bad bytes give two U+FFFD after "run".
    EXPECT_EQ(tool_results().at(1)["parameters_json"], "{\"path\": \"run\uFFFD\uFFFD\"}");
}

TEST_F(ToolBadInput, HugeParametersAreSentAndKeptWhole) {
    const Json parameters = {{"content", std::string(10 * 1024 * 1024, 'x')}};
    // Ten megabytes through the loopback take more than the fixture's second on a busy
    // machine, under wine most of all.
    const BridgeTimeouts generous{std::chrono::seconds(30), std::chrono::seconds(30),
                                  std::chrono::seconds(30)};
    const Paths paths = env.paths();
    ToolManager patient(paths, std::make_shared<const ORVAAuth>(paths.config_dir),
                        bridge.base_url(), generous);
    EXPECT_EQ(patient.run_tool("write_file", parameters).to_json()["success"], true);
    // The result columns are cut to a maximum length, but the parameters must reach the bridge and
    // both tables with all 10,485,760 characters of content.
    const std::string whole = text(parameters);
    EXPECT_EQ(bridge.requests().at(0).body,
              text(Json{{"tool", "write_file"}, {"parameters", parameters}}));
    EXPECT_EQ(tool_results().at(0)["parameters_json"], whole);
    EXPECT_EQ(audit_rows().at(0)["parameters_json"], whole);
}

TEST_F(ToolBadInput, TokenFilesOfEveryKindGiveTheirDefaults) {
    // A file that does not parse to an object yields nothing, even when a token can be made out in
    // it, as in the damaged and byte-order mark cases. Empty strings count as absent, blanks are
    // kept, and the number 42 becomes the text "42".
    const struct {
        const char* name;
        std::optional<std::string> content;  // none: no file
        std::optional<std::string> token;
        std::string device;
    } cases[] = {
        {"missing", std::nullopt, std::nullopt, "unknown-device"},
        {"empty", "", std::nullopt, "unknown-device"},
        {"damaged", R"({"local_bridge_token": "t)", std::nullopt, "unknown-device"},
        {"byte-order mark", "\xEF\xBB\xBF{\"local_bridge_token\": \"t\", \"device_id\": \"d\"}",
         std::nullopt, "unknown-device"},
        {"a list", R"(["t"])", std::nullopt, "unknown-device"},
        {"empty values", R"({"local_bridge_token": "", "device_id": ""})", std::nullopt,
         "unknown-device"},
        {"blanks kept", R"({"local_bridge_token": "t-1", "device_id": " dev "})", "t-1", " dev "},
        {"a number", R"({"device_id": 42})", std::nullopt, "42"},
    };
    const auto token_file = env.config_dir() / "local_bridge_token.json";
    std::size_t row = 0;
    for (const auto& c : cases) {
        // Clears the file of the case before, so that "missing" really has none. Removing a file
        // that does not exist is no error.
        std::filesystem::remove(token_file);
        if (c.content) {
            test::write_file(token_file, *c.content);
        }
        const ToolManager manager = runner();
        EXPECT_EQ(_device_id(manager.config_dir()), c.device) << c.name;
        runner().run_tool("read_file", Json::object());
        // Without a token the request still goes out, just with none attached.
        EXPECT_EQ(bridge.requests().at(row).token, c.token) << c.name;
        // The device id is checked at its source above and again in the row, where both device
        // columns hold it.
        EXPECT_EQ(tool_results().at(row)["requested_device_id"], c.device) << c.name;
        EXPECT_EQ(tool_results().at(row)["executed_device_id"], c.device) << c.name;
        ++row;
    }
}

// Several of these files name the mode developer in a form that cannot be used. None of it may
// leak through: the answer must name suggest_only.
TEST_F(ToolBadInput, PolicyFilesOfEveryKindJudgeAsTheDefaultMode) {
    const struct {
        const char* name;
        std::optional<std::string> content;  // none: no file
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"damaged", R"({"mode": "developer")"},
        {"byte-order mark", "\xEF\xBB\xBF{\"mode\": \"developer\"}"},
        {"a list", R"(["developer"])"},
        {"values of the wrong kind", R"({"permissions": [1], "allowed_roots": "/", "mode": 3})"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(env.policy_file());
        if (c.content) {
            env.write_policy(*c.content);
        }
        ToolRunOptions confirmed;
        // Confirmed in advance, so the refusal can come only from the mode and not from a missing
        // confirmation.
        confirmed.confirmed = true;
        EXPECT_EQ(
            runner().run_tool("execute_command", {{"command", "ls"}}, confirmed).to_json()["error"],
            "[POLICY BLOCKED] Mode suggest_only blocks execute_command")
            << c.name;
    }
    EXPECT_TRUE(bridge.requests().empty());
}

// Failing to learn the user must not stop the tool: the call succeeds and its row gets the
// fallback name.
TEST_F(ToolBadInput, AUserThatCannotBeReadIsTheLocalUser) {
    const struct {
        const char* name;
        std::optional<std::string> auth_tokens;
        bool with_auth;
    } cases[] = {
        {"no auth object", std::nullopt, false},
        {"no user id", R"({"access_token": "a"})", true},
        {"token data that is a list", R"([1])", true},
        {"damaged token data", R"({"user_id": )", true},
    };
    std::size_t row = 0;
    for (const auto& c : cases) {
        const auto path = env.config_dir() / "auth_tokens.json";
        std::filesystem::remove(path);
        if (c.auth_tokens) {
            test::write_file(path, *c.auth_tokens);
        }
        // A null auth object is a permitted argument and stands for the first case; the others
        // read the file just written.
        const auto auth =
            c.with_auth ? std::make_shared<const ORVAAuth>(env.config_dir()) : nullptr;
        ToolManager manager(env.paths(), auth, bridge.base_url(), short_timeouts);
        EXPECT_EQ(manager.run_tool("read_file", Json::object()).to_json()["success"], true)
            << c.name;
        EXPECT_EQ(tool_results().at(row)["user_id"], "local-user") << c.name;
        ++row;
    }
    // Whether the token is sent depends on there being an auth object, not on a known user: the
    // second case has no user id, yet its request carries the token.
    EXPECT_EQ(bridge.requests().at(0).token, std::nullopt);  // no auth object: no token
    EXPECT_EQ(bridge.requests().at(1).token, test::bridge_token);
}

}  // namespace
}  // namespace orva
