// The command-line frame and the settings and token commands, run as a user runs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "orva_core/path_forms.h"
#include "tests/support/config_home.h"
#include "tests/support/env_guard.h"
#include "tests/support/loopback_server.h"
#include "tests/support/orva_cli.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using test::run_orva;

// Fixture for commands run against a fresh folder. run() hands orva this test's dir through
// --config-dir, while run_orva() passes the arguments alone, so a test that uses it gets whatever
// folder the system's rule picks.
class OrvaFrame : public test::OrvaCliTest {
protected:
    // Held unset for the length of each test, so that a value in the developer's shell cannot sway
    // the exact addresses the tests expect.
    test::EnvGuard bridge{"ORVA_LOCAL_BRIDGE_URL", std::nullopt};
};

// Help is asked for through run_orva, since it has to work at each level with no configuration
// folder named.
TEST_F(OrvaFrame, HelpOnEveryLevelExitsZero) {
    for (const auto& call : std::vector<std::vector<std::string>>{
             {"--help"}, {"config", "--help"}, {"auth", "token", "--help"}, {"ask", "--help"}}) {
        const auto result = run_orva(call);
        EXPECT_EQ(result.exit_code, 0) << call.front();
        EXPECT_NE(result.output.find("Usage"), std::string::npos);
    }
}

// Exit code 2 is kept for calls that are wrong in themselves, and 1 for calls that are well formed
// but fail while running. A group such as "config" without its subcommand counts as wrong, as does
// a --rounds that is not a number.
TEST_F(OrvaFrame, WrongCallsExitTwo) {
    for (const auto& call : std::vector<std::vector<std::string>>{
             {}, {"no-such-command"}, {"config"}, {"ask"}, {"ask", "q", "--rounds", "many"}}) {
        // No call.front() in the message here: the first call is an empty vector, on which front()
        // is undefined.
        EXPECT_EQ(run(call).exit_code, 2);
    }
}

// The message has to name the level at which the lookup failed: a bad first word is reported under
// "orva", a bad second word under "orva vault". The other two cases show that known commands which
// lack a part are told what is missing instead.
TEST_F(OrvaFrame, AnUnknownCommandIsNamedWhereItStands) {
    struct Case {
        std::vector<std::string> call;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"vualt"}, "orva has no command 'vualt'"},
             {{"vault", "nosuch", "x"}, "orva vault has no command 'nosuch'"},
             {{"vault"}, "A subcommand is required"},
             {{"vault", "hot", "root"}, "SUMMARY is required"},
         }) {
        const auto result = run(c.call);
        EXPECT_EQ(result.exit_code, 2) << c.call.front();
        EXPECT_NE(result.error_output.find(c.message), std::string::npos) << result.error_output;
    }
}

// The folder starts without a settings file, so the command has to write the defaults before it
// prints them. The whole text is compared, which fixes the order of the members, the two-space
// indentation and the final newline.
TEST_F(OrvaFrame, ConfigShowCreatesAndPrintsTheSettings) {
    const auto result = run({"config", "show"});
    ASSERT_EQ(result.exit_code, 0) << result.error_output;
    EXPECT_EQ(result.output,
              "{\n  \"server_url\": \"https://api.orva.cloud\",\n"
              "  \"local_bridge_url\": \"http://127.0.0.1:8350\"\n}\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "sdk_config.json"));
}

TEST_F(OrvaFrame, ConfigShowSaysWhichFolderAndWhy) {
    // The folder line goes to standard error, which leaves standard output as pure JSON that a
    // script can parse.
    EXPECT_NE(run({"config", "show"})
                  .error_output.find("configuration folder: " + dir.path().string() +
                                     " (given by --config-dir)\n"),
              std::string::npos);

    // Without --config-dir the settings, the policy and the audit log all go to the folder
    // of the system's rule (the XDG one where APPDATA is not set).
    const test::ConfigHome config_home(dir / "xdg");
    // The rule adds the ORVA folder itself; the variable names only its parent.
    const std::filesystem::path folder = dir / "xdg" / "ORVA";
    const auto shown = run_orva({"config", "show"});
    ASSERT_EQ(shown.exit_code, 0) << shown.error_output;
    // The reason is built from ConfigHome::source() rather than written out, because the variable
    // that decides differs between systems.
    EXPECT_NE(shown.error_output.find("configuration folder: " + paths::utf8(folder) + " (" +
                                      config_folder_reason(test::ConfigHome::source()) + ")"),
              std::string::npos)
        << shown.error_output;
    EXPECT_TRUE(std::filesystem::exists(folder / "sdk_config.json"));
    // Parsing the whole output also shows that nothing but the JSON reaches standard output here.
    const Json policy = json_text::parse(run_orva({"policy", "show"}).output);
    EXPECT_EQ(policy["policy_file"], paths::utf8(folder / "execution_policy.json"));
}

// "[]" is valid JSON but not an object, so this covers settings of the wrong shape rather than a
// syntax error. The call itself is correct, hence exit code 1, and the message must name the file
// for the user to find it.
TEST_F(OrvaFrame, BrokenSettingsAreReportedOnStandardError) {
    test::write_file(dir / "sdk_config.json", "[]");
    const auto result = run({"config", "show"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.error_output.find("sdk_config.json"), std::string::npos);
}

TEST_F(OrvaFrame, AuthStatusAndToken) {
    test::write_file(dir / "auth_tokens.json",
                     R"({"access_token": "tok-1", "user_id": "u", "user_email": "e@x.test"})");
    // Status reports who is signed in but leaves the access token out; only "auth token" prints
    // it.
    const auto status = run({"auth", "status"});
    EXPECT_EQ(status.output,
              "{\n  \"authenticated\": true,\n  \"user_id\": \"u\",\n"
              "  \"user_email\": \"e@x.test\"\n}\n");
    const auto token = run({"auth", "token"});
    EXPECT_EQ(token.exit_code, 0);
    // The bare token and a newline, without JSON around it, so that a shell can capture it
    // directly.
    EXPECT_EQ(token.output, "tok-1\n");
}

// Standard output must stay empty here: a script that captures it would otherwise take the error
// message for a token.
TEST_F(OrvaFrame, AuthTokenWithoutTokenExitsOneWithoutPrinting) {
    const auto result = run({"auth", "token"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_FALSE(result.error_output.empty());
}

TEST_F(OrvaFrame, AskUsesTheSettingsUrlAndTheStoredToken) {
    // The handler writes on a thread of the server's, the test reads once orva has ended: an
    // order that runs through another process, which the lock makes one of this process too.
    std::mutex seen;
    std::string body, authorization;
    test::LoopbackServer cloud([&](httplib::Server& server) {
        server.Post("/api/summit/ask",
                    [&](const httplib::Request& request, httplib::Response& response) {
                        std::lock_guard lock(seen);
                        body = request.body;
                        authorization = request.get_header_value("Authorization");
                        response.set_content(R"({"answer": "42"})", "application/json");
                    });
    });
    // The address ends in a slash on purpose. The handler is registered for exactly
    // /api/summit/ask, so a client that joined the two into "//api/summit/ask" would get a 404 and
    // fail the exit code check.
    test::write_file(dir / "sdk_config.json", R"({"server_url": ")" + cloud.base_url() + "/\"}");
    // The other place a token can come from: a plain file holding nothing but the token, where the
    // test of "auth token" uses the JSON one.
    test::write_file(dir / "session.token", "tok-2");
    const auto result = run({"ask", "what?", "--context", R"({"project_path": "/p"})", "--rounds",
                             "2", "--conversation", "c1"});
    ASSERT_EQ(result.exit_code, 0) << result.error_output;
    // The server sent only "answer"; "_http_status" is added on the way back, after the members of
    // the reply.
    EXPECT_EQ(result.output, "{\n  \"answer\": \"42\",\n  \"_http_status\": 200\n}\n");
    std::lock_guard lock(seen);
    // Compared as text, not as parsed JSON, so the order of the members and the blanks after
    // colons and commas count too. --rounds becomes num_rounds as a number, and --context becomes
    // pc_context as an object.
    EXPECT_EQ(body, R"({"text": "what?", "num_rounds": 2, "pc_context": {"project_path": "/p"}, )"
                    R"("conversation_id": "c1"})");
    EXPECT_EQ(authorization, "Bearer tok-2");
}

TEST_F(OrvaFrame, AskWithBadContextIsAWrongCallBeforeAnyRequest) {
    // An unreachable server: a request that went out would fail with another text.
    test::write_file(dir / "sdk_config.json", R"({"server_url": "http://127.0.0.1:1"})");
    // The control case: "{}" is an acceptable context, so this call gets as far as the connection
    // and ends with 1. That makes the 2 below proof that the context was refused first.
    EXPECT_EQ(run({"ask", "q", "--context", "{}"}).exit_code, 1) << "a runtime failure";
    // Broken JSON, then three values that parse but are not objects; only an object will do as
    // context.
    for (const char* context : {"{nope", "[1]", "\"text\"", "5"}) {
        const auto result = run({"ask", "q", "--context", context});
        EXPECT_EQ(result.exit_code, 2) << context;
        EXPECT_NE(result.error_output.find("--context"), std::string::npos)
            << context << ": " << result.error_output;
    }
}

}  // namespace
}  // namespace orva

namespace orva {
namespace {

// The commands on the facade's objects start as the editor does: a fresh directory gets the
// settings, the database and the one backup of the previous layout, and a Local Bridge named
// in the settings is the one the managers speak to.
class OrvaOnTheFacade : public test::OrvaCliTest {
protected:
    // Keeps what the facade writes under APPDATA inside the test's own folder. dir belongs to the
    // base class, so it already exists when this member is initialised.
    test::EnvGuard appdata{"APPDATA", paths::utf8(dir / "appdata")};
    // Unset, so that the settings file alone decides which bridge is spoken to.
    test::EnvGuard bridge{"ORVA_LOCAL_BRIDGE_URL", std::nullopt};
};

TEST_F(OrvaOnTheFacade, AFreshDirectoryIsLaidOutAsTheFacadeLaysItOut) {
    // This has to run first: the command is what creates the files checked below. A new database
    // holds no conversations, hence the empty array.
    EXPECT_EQ(ok_json({"conversations", "list"}), Json::array());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "sdk_config.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "orva_shared.db"));
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "backup")) {
        // Only the start of the name is compared, as the rest may differ from run to run.
        // Counting, rather than looking for one match, also catches a second backup.
        backups += paths::utf8(entry.path().filename()).starts_with("before_v5.2_") ? 1 : 0;
    }
    EXPECT_EQ(backups, 1);
    // The facade's tool runner made the audit log under %APPDATA%, as in the editor.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(dir / "appdata" / "ORVA" / "data" / "orva_shared.db"));
}

TEST_F(OrvaOnTheFacade, TheManagersTakeTheBridgeOfTheSettings) {
    test::LoopbackServer local_bridge([](httplib::Server& server) {
        server.Get("/modules", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"modules": {"orva_quillbox": {"name": "Quillbox"}}})",
                                 "application/json");
        });
    });
    test::write_file(dir / "sdk_config.json",
                     R"({"local_bridge_url": ")" + local_bridge.base_url() + "/\"}");
    // The command prints what stands under "modules", without that outer member. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ok_json({"modules", "list"}), (Json{{"orva_quillbox", {{"name", "Quillbox"}}}}));
}

}  // namespace
}  // namespace orva
