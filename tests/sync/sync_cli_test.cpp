// `orva sync`, run as a user runs it against a loopback cloud service named in the settings.

#include <gtest/gtest.h>

#include "tests/support/env_guard.h"
#include "tests/support/orva_cli.h"
#include "tests/sync/cloud_service.h"

namespace orva::test {
namespace {

// Runs the sync commands one after another against a single configuration directory and one
// loopback service. Each command finds what the earlier ones left in the queue and on the service,
// so the order of calls within a test matters. The tests check the printed record together with
// the exit code, since a push can print "ok" and still fail.
class SyncCli : public OrvaCliTest {
protected:
    // The service member exists before this body runs, so its address can go into the settings.
    // That address ends in a slash, and the commands have to cope with it.
    SyncCli() {
        write_file(dir / "sdk_config.json",
                   "{\"server_url\": \"" + cloud.base_url() + "/\", \"local_bridge_url\": \"\"}");
        write_file(dir / "local_bridge_token.json", "{\"device_id\": \"dev-cli\"}");
    }

    CloudService cloud;
    EnvGuard module_id{"ORVA_MODULE_ID", std::nullopt};
};

TEST_F(SyncCli, AddPushPullAndStatus) {
    EXPECT_EQ(ok({"sync", "add", "upsert", "vault_page", "p1", R"({"title": "A", "version": 2})"}),
              "1");
    // Type, entity and version are the same as above and only the payload differs, so this is the
    // same event and the first row's number is printed again.
    EXPECT_EQ(ok({"sync", "add", "upsert", "vault_page", "p1", R"({"title": "B", "version": 2})"}),
              "1");
    Json status = ok_json({"sync", "status"});
    EXPECT_EQ(status["pending"], 1);
    EXPECT_EQ(status["total"], 1);

    // The command reports "pushed" where the engine's own record says "sent".
    EXPECT_EQ(ok_json({"sync", "push"}), (Json{{"status", "ok"}, {"pushed", 1}, {"total", 1}}));
    EXPECT_EQ(cloud.pushes().at(0).body["device_id"], "dev-cli");
    EXPECT_EQ(ok_json({"sync", "status"})["pending"], 0);

    cloud.add_event({{"event_id", "r1"}, {"entity_type", "vault"}, {"entity_id", "v1"}});
    cloud.add_event({{"event_id", "r2"}, {"entity_type", "vault"}, {"entity_id", "v2"}});
    // The own event is known already; of the remote two, the limit takes one.
    EXPECT_EQ(ok_json({"sync", "pull", "--limit", "2"}),
              (Json{{"status", "ok"}, {"applied", 2}, {"conflicts", 0}, {"total", 3}}));
    // The service now holds three events: the pushed one, r1 and r2. Asking for those after 2
    // returns only r2, the one the limit left out before.
    EXPECT_EQ(ok_json({"sync", "pull", "--since", "2"}),
              (Json{{"status", "ok"}, {"applied", 1}, {"conflicts", 0}, {"total", 1}}));
    EXPECT_EQ(cloud.pulls().back().body["since_event_id"], 2);
    // The three rows are the local event, r1 and r2; pulling the local event back added none.
    EXPECT_EQ(ok_json({"sync", "status"})["total"], 3);
}

TEST_F(SyncCli, APullThatFailsPrintsTheErrorRecord) {
    // The body is not JSON, but the message must name the status.
    cloud.set_pull_reply({503, "busy"});
    const Json result = failed_json({"sync", "pull"});
    EXPECT_EQ(result["status"], "error");
    EXPECT_NE(result["message"].get<std::string>().find("503"), std::string::npos);
}

TEST_F(SyncCli, APushThatLeavesEventsPendingExitsOne) {
    ok({"sync", "add", "upsert", "vault_page", "p1", R"({"title": "A"})"});
    cloud.set_push_status(500);
    const process::Result result = run({"sync", "push"});
    EXPECT_EQ(result.exit_code, 1);
    // The record is the client's, "ok" as ever; the exit code and the message tell.
    EXPECT_EQ(json_text::parse(result.output),
              (Json{{"status", "ok"}, {"pushed", 0}, {"total", 1}}));
    EXPECT_NE(result.error_output.find("1 of 1 pending events could not be pushed"),
              std::string::npos)
        << result.error_output;
    // The failed event is kept for a later push.
    EXPECT_EQ(ok_json({"sync", "status"})["pending"], 1);
}

TEST_F(SyncCli, BadCalls) {
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
    };
    // Exit code 2 stands for arguments that cannot be read: missing ones, a number with letters or
    // too large for 64 bits, a payload that is broken JSON or not an object. The last payload is a
    // proper object whose version is no number, and that gives 1.
    const Case cases[] = {
        {{"sync"}, 2},
        {{"sync", "add", "upsert", "vault"}, 2},
        {{"sync", "pull", "--since", "x"}, 2},
        {{"sync", "pull", "--limit", "99999999999999999999"}, 2},
        {{"sync", "add", "upsert", "vault", "v1", "[1]"}, 2},
        {{"sync", "add", "upsert", "vault", "v1", "{bad"}, 2},
        {{"sync", "add", "upsert", "vault", "v1", R"({"version": "three"})"}, 1},
    };
    for (const Case& c : cases) {
        const auto result = run(c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments.back();
    }
    // None of the refused calls may leave a row in the queue.
    EXPECT_EQ(ok_json({"sync", "status"})["total"], 0);
}

}  // namespace
}  // namespace orva::test
