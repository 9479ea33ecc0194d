// Our Local Bridge on loopback: who may ask it, what it runs, and what it records.

#include "local_bridge/local_bridge_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "orva_core/process.h"
#include "tests/local_bridge/bridge_service_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

using namespace std::chrono_literals;
using test::BridgeServiceTest;

// Drives the bridge over real HTTP and checks status codes, replies, files and audit rows. A test
// sets its policy, starts the service, sends requests through client or run_tool, and reads back
// what was left behind. The log, clock and limits must be set before start, which copies them into
// the service's options, while the policy file may also change while the service runs. The
// fixture's destructor stops whatever is still running.
class LocalBridgeServiceTest : public BridgeServiceTest {};

TEST_F(LocalBridgeServiceTest, OnlyRequestsForThisServiceWithTheTokenAreAnswered) {
    start();
    const std::string port = std::to_string(service->port());
    struct Case {
        const char* name;
        const char* path;
        httplib::Headers headers;
        int status;
    };
    // Read after start, because each start makes a new token. The wrong token below is this one
    // with an "x" added, so a comparison of the beginning alone would let it through.
    const std::string token = service->token();
    const std::vector<Case> cases = {
        {"health needs no token", "/health", {}, 200},
        {"tools without the token", "/tools", {}, 401},
        {"tools with a wrong token", "/tools", {{"X-ORVA-Local-Token", token + "x"}}, 401},
        {"tools with the token", "/tools", {{"X-ORVA-Local-Token", token}}, 200},
        {"localhost names the service too",
         "/tools",
         {{"X-ORVA-Local-Token", token}, {"Host", "localhost:" + port}},
         200},
        {"a rebound name", "/health", {{"Host", "evil.example:" + port}}, 403},
        {"another port", "/health", {{"Host", "127.0.0.1:1"}}, 403},
        {"a web page",
         "/tools",
         {{"X-ORVA-Local-Token", token}, {"Origin", "http://evil.example"}},
         403},
    };
    for (const Case& c : cases) {
        const auto reply = client().Get(c.path, c.headers);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->status, c.status) << c.name << ": " << reply->body;
    }
    // The token is right here, so the 400 comes from the broken JSON and not from the access
    // checks.
    const auto not_json = client().Post("/tool/run", with_token(), "{oops", "application/json");
    ASSERT_TRUE(not_json);
    EXPECT_EQ(not_json->status, 400);
}

TEST_F(LocalBridgeServiceTest, EachRequestIsLoggedWithTheServicesTime) {
    const test::ManualClock manual;
    std::ostringstream lines;
    log = &lines;
    clock = manual.clock();
    start();
    // One request: the log line is written after the reply, so that two would be logged in
    // whichever order the service's threads reach the log.
    ASSERT_TRUE(client().Get("/tools"));
    // The client can have its reply before the log line is written, so the service is ended before
    // the stream is read. This also keeps it from writing to `lines` after that local stream is
    // gone.
    stop();
    // The request carried no token, so this also shows that refused requests are logged, with the
    // status they got.
    EXPECT_EQ(lines.str(), "2026-03-01T09:30:00 GET /tools 401\n");
}

TEST_F(LocalBridgeServiceTest, ListsItsFourToolsAndNoModules) {
    start();
    const Json tools = json_text::parse(client().Get("/tools", with_token())->body);
    std::vector<std::string> names;
    for (const Json& tool : tools["tools"]) {
        names.push_back(tool["name"]);
        EXPECT_TRUE(tool["parameters"].is_object());
    }
    // The vectors are compared element by element, so the order of the tools is part of the check.
    EXPECT_EQ(names,
              (std::vector<std::string>{"execute_command", "read_file", "write_file", "list_dir"}));
    EXPECT_EQ(json_text::parse(client().Get("/modules", with_token())->body),
              Json({{"modules", Json::object()}}));
    // Launching a module is answered with a JSON body that says it failed and names the module, so
    // a caller can show the reason.
    const Json launch =
        json_text::parse(client()
                             .Post("/module/launch", with_token(),
                                   R"({"module_id": "m1", "payload": {}})", "application/json")
                             ->body);
    EXPECT_FALSE(launch["success"].get<bool>());
    EXPECT_NE(launch["error"].get<std::string>().find("'m1'"), std::string::npos);
}

TEST_F(LocalBridgeServiceTest, EveryRequestIsJudgedByThePolicyAgainAndAudited) {
    const auto inside = work.path();
    // A folder that exists, so the refusal can only come from the allowed roots and not from a
    // missing path.
    const auto outside = appdata.path();
    struct Case {
        const char* name;
        bool developer;
        Json parameters;
        bool success;
        std::string text;  // in the error when refused, in the result when run
        const char* action;
    };
    // The order matters: the default-policy case must come first, because the policy file written
    // for a later case stays in place for the rest of the loop.
    const std::vector<Case> cases = {
        {"the default policy",
         false,
         {{"command", "echo hi"}, {"cwd", paths::utf8(inside)}},
         false,
         "Mode suggest_only blocks execute_command",
         "tool_blocked"},
        {"a blocked command",
         true,
         {{"command", "echo hi; shutdown -h now"}, {"cwd", paths::utf8(inside)}},
         false,
         "Blocked command: shutdown",
         "tool_blocked"},
        {"a folder outside the roots",
         true,
         {{"command", "echo hi"}, {"cwd", paths::utf8(outside)}},
         false,
         "cwd outside allowed_roots",
         "tool_blocked"},
        {"an allowed command",
         true,
         {{"command", "echo hi"}, {"cwd", paths::utf8(inside)}},
         true,
         "hi\n",
         "tool_executed"},
    };
    start();
    std::size_t audited = 0;
    for (const Case& c : cases) {
        // The service is already running when the file appears, so the later cases pass only if
        // the policy is read again after start.
        if (c.developer) {
            write_policy(test::developer_policy(inside));
        }
        const Json reply = run_tool("execute_command", c.parameters);
        EXPECT_EQ(reply["success"].get<bool>(), c.success) << c.name << ": " << reply;
        const std::string shown =
            c.success ? reply["result"].get<std::string>() : reply["error"].get<std::string>();
        EXPECT_NE(shown.find(c.text), std::string::npos) << c.name << ": " << shown;
        const Json rows = service_audit_rows();
        // Refused and executed requests alike add exactly one row, so the count goes 1, 2, 3, 4
        // over the four cases. This is an ASSERT because rows.back() below needs a row to exist.
        ASSERT_EQ(rows.size(), ++audited) << c.name;
        EXPECT_EQ(rows.back()["action_type"], c.action) << c.name;
        EXPECT_EQ(rows.back()["tool_name"], "execute_command");
    }
}

TEST_F(LocalBridgeServiceTest, ACommandPastTheTimeOutIsEndedWithItsChildren) {
    if (!test::program_runs("sh")) {
        GTEST_SKIP() << test::no_shell;  // the command is a POSIX shell's, its check /proc's
    }
    write_policy(test::developer_policy(work.path()));
    start({.command_timeout = 1s});
    const auto pid_file = work / "child.pid";
    // The shell starts sleep in the background, writes its process id ($!) to child.pid in the
    // cwd, and waits, so it is still running when the 1 s limit passes. Ending the shell alone
    // would leave sleep running for the rest of its 60 s, which the check below would see.
    const Json reply = run_tool(
        "execute_command",
        {{"command", "sleep 60 & echo $! > child.pid; wait"}, {"cwd", paths::utf8(work.path())}});
    EXPECT_FALSE(reply["success"].get<bool>());
    EXPECT_NE(reply["error"].get<std::string>().find("ran past 1 s"), std::string::npos);
    const std::string pid = test::read_file(pid_file);
    ASSERT_FALSE(pid.empty());
    // Gone, or a zombie that nobody reaps in this container: either way no longer running.
    const std::string stat = test::read_file("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
    // The stat line reads "pid (name) state ...", as in "1234 (sleep) Z 1", so the state letter is
    // looked for right after the closing bracket. An empty text means that there was no such
    // process to read.
    EXPECT_TRUE(stat.empty() || stat.find(") Z ") != std::string::npos) << stat;
}

TEST_F(LocalBridgeServiceTest, ReadsWritesAndListsFiles) {
    write_policy(test::developer_policy(work.path()));
    start();
    const std::string file = paths::utf8(work / "notes.txt");
    Json reply = run_tool("write_file", {{"file_path", file}, {"content", "one\ntwo é\n"}});
    EXPECT_TRUE(reply["success"].get<bool>()) << reply;
    EXPECT_EQ(test::read_file(work / "notes.txt"), test::on_disk("one\ntwo é\n"));

    // Without overwrite an existing file is refused, and the read below makes sure that the
    // refused request did not touch the old content.
    reply = run_tool("write_file", {{"file_path", file}, {"content", "replaced"}});
    EXPECT_FALSE(reply["success"].get<bool>());
    EXPECT_EQ(test::read_file(work / "notes.txt"), test::on_disk("one\ntwo é\n"));
    reply =
        run_tool("write_file", {{"file_path", file}, {"content", "replaced"}, {"overwrite", true}});
    EXPECT_TRUE(reply["success"].get<bool>()) << reply;
    EXPECT_EQ(test::read_file(work / "notes.txt"), "replaced");

    reply = run_tool("read_file", {{"file_path", file}});
    EXPECT_EQ(reply["result"], "replaced");
    reply = run_tool("read_file", {{"file_path", paths::utf8(work / "absent")}});
    EXPECT_FALSE(reply["success"].get<bool>());

    std::filesystem::create_directory(work / "sub");
    reply = run_tool("list_dir", {{"path", paths::utf8(work.path())}});
    ASSERT_TRUE(reply["success"].get<bool>()) << reply;
    // The size is the 8 bytes of "replaced", and a folder has no size. JSON arrays compare in
    // order, so notes.txt must come before sub.
    EXPECT_EQ(reply["result"], Json::parse(R"([{"name": "notes.txt", "type": "file",
        "size": 8}, {"name": "sub", "type": "dir"}])"));
}

TEST_F(LocalBridgeServiceTest, ScansAProjectWithOurOwnScanner) {
    // No policy file is written in this test, so the scan has to work under the default policy,
    // which blocks execute_command.
    start();
    test::write_file(work / "main.py", "print(1)\n");
    const Json body = {{"project_path", paths::utf8(work.path())}};
    const auto reply =
        client().Post("/project/scan", with_token(), body.dump(), "application/json");
    ASSERT_TRUE(reply);
    const Json record = json_text::parse(reply->body);
    EXPECT_EQ(record["project_path"], paths::utf8(work.path()));
    EXPECT_FALSE(record["project_files"].empty());
}

TEST_F(LocalBridgeServiceTest, EachStartWritesAFreshTokenAndKeepsTheDeviceId) {
    start();
    const Json first = json_text::read_file(config_dir() / "local_bridge_token.json");
    EXPECT_EQ(first["local_bridge_token"], service->token());
    const std::string device = first["device_id"];
    EXPECT_FALSE(device.empty());
    if (test::permission_bits_kept()) {
        // The mask keeps only the permission bits. What remains must be exactly read and write for
        // the owner (0600), since the file holds the token.
        EXPECT_EQ(std::filesystem::status(config_dir() / "local_bridge_token.json").permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // The first run must be stopped before the next start: start assigns to `thread`, and
    // assigning to a std::thread that is still joinable ends the process.
    stop();
    start();
    const Json second = json_text::read_file(config_dir() / "local_bridge_token.json");
    EXPECT_NE(second["local_bridge_token"], first["local_bridge_token"]);
    EXPECT_EQ(second["device_id"], device);
}

TEST_F(LocalBridgeServiceTest, TheSuitesBridgeIsTheOneThatWritesAnUnmarkedTokenFile) {
    EXPECT_FALSE(local_bridge::suite_bridge_present(config_dir()));
    // This file holds just the two fields and no mark of our service, so it counts as the suite's.
    test::write_file(config_dir() / "local_bridge_token.json",
                     R"({"local_bridge_token": "t", "device_id": "d"})");
    EXPECT_TRUE(local_bridge::suite_bridge_present(config_dir()));
    // Starting rewrites the token file, so the same check turns false again, while the device id
    // "d" found in the old file is carried over.
    start();
    EXPECT_FALSE(local_bridge::suite_bridge_present(config_dir()));
    EXPECT_EQ(json_text::read_file(config_dir() / "local_bridge_token.json")["device_id"], "d");
}

TEST_F(LocalBridgeServiceTest, TwoHundredConcurrentRequestsFromSeveralProcessesAreAllAnswered) {
    if (!test::program_runs("curl")) {
        GTEST_SKIP() << test::no_curl;
    }
    write_policy(test::developer_policy(work.path()));
    start();
    const Json body = {{"tool", "execute_command"},
                       {"parameters", {{"command", "echo hi"}, {"cwd", paths::utf8(work.path())}}}};
    // The body goes into a file that all the curl processes read through "@", so no JSON has to be
    // passed on a command line.
    test::write_file(work / "body.json", body.dump());
    const std::string url = "http://127.0.0.1:" + std::to_string(service->port()) + "/tool/run";
    constexpr int processes = 4;
    constexpr int per_process = 50;
    std::vector<std::string> argv = {"curl",
                                     "-s",
                                     "-Z",
                                     "--parallel-max",
                                     "50",
                                     "-H",
                                     "X-ORVA-Local-Token: " + service->token(),
                                     "-H",
                                     "Content-Type: application/json",
                                     "--data-binary",
                                     "@" + paths::utf8(work / "body.json")};
    // curl makes one transfer for each URL it is given, so repeating the same URL 50 times makes
    // 50 requests, which -Z sends in parallel.
    for (int i = 0; i < per_process; ++i) {
        argv.push_back(url);
    }
    std::vector<std::future<process::Result>> runs;
    for (int p = 0; p < processes; ++p) {
        // The tasks share argv by reference, so it must be complete before the first one starts
        // and must outlive them all. It is declared before `runs`, and the futures of std::async
        // wait for their tasks when destroyed, so even an early exit keeps it alive long enough.
        runs.push_back(std::async(std::launch::async, [&argv] {
            process::Options options;
            options.timeout = 120s;
            return process::run(argv, options);
        }));
    }
    int answered = 0;
    for (auto& run : runs) {
        const std::string output = run.get().output;
        // Each process returns its 50 replies as one text, so successes are counted by their
        // marker, and the search resumes one character past the last hit. The space after the
        // colon has to match the way the service prints JSON.
        for (auto at = output.find("\"success\": true"); at != std::string::npos;
             at = output.find("\"success\": true", at + 1)) {
            ++answered;
        }
    }
    EXPECT_EQ(answered, processes * per_process);
    // 4 processes with 50 requests each must leave 200 rows: no audit row may be lost when
    // requests write at the same time.
    EXPECT_EQ(service_audit_rows().size(), static_cast<std::size_t>(processes * per_process));
}

}  // namespace
}  // namespace orva
