// The sync client: recording, the pending list, push, pull and the queue's counts.

#include <gtest/gtest.h>

#include "orva_client_sdk/sync/sync_client.h"
#include "sync/pending_events.h"
#include "tests/sync/sync_fixture.h"

namespace orva::test {
namespace {

// Exercises the client the way a calling program uses it: events are added to the local queue,
// pushed, pulled and counted, with the database and the requests received as evidence. Every
// client built here works on the fixture's one directory, so several clients in a test see the
// same queue. The client's answers say less than the engine's, above all for pulls, which is why
// many checks go to the tables or to the service instead.
class SyncClientTest : public SyncFixture {
protected:
    SyncClient client(const std::string& url) {
        return SyncClient(dir.path(), auth(), url, sdk_sync_writers(), test_timeout);
    }
    SyncClient client() { return client(cloud.base_url()); }
};

TEST_F(SyncClientTest, AddEventTakesTheVersionFromThePayload) {
    struct Case {
        Json payload;
        std::int64_t version;
    };
    // A version that is absent, zero, null or empty text becomes 1, as does a payload that is not
    // an object. Text holding a number is converted, so "7" gives 7.
    const Case cases[] = {
        {{{"version", 3}}, 3},       {Json::object(), 1},    {{{"version", 0}}, 1},
        {{{"version", nullptr}}, 1}, {{{"version", ""}}, 1}, {{{"version", "7"}}, 7},
        {Json::array({1}), 1},
    };
    SyncClient sync = client();
    int n = 0;
    for (const Case& c : cases) {
        // Every case needs an entity of its own: several share version 1, and on one entity they
        // would count as the same event and return the first row.
        const std::string id = "p" + std::to_string(++n);
        const std::int64_t row_id = sync.add_event("upsert", "vault_page", id, c.payload);
        const Json row =
            rows("SELECT id, entity_version FROM sync_events WHERE entity_id = ?1", {id})[0];
        EXPECT_EQ(row_id, row["id"].get<std::int64_t>()) << c.payload;
        EXPECT_EQ(row["entity_version"], c.version) << c.payload;
    }
    // Text that is no number is refused instead of falling back to 1.
    EXPECT_THROW(sync.add_event("upsert", "vault_page", "bad", Json{{"version", "three"}}),
                 std::invalid_argument);
}

TEST_F(SyncClientTest, AddingOneEventTwiceGivesTheFirstRow) {
    SyncClient sync = client();
    const std::int64_t first = sync.add_event("upsert", "vault", "v1", Json{{"name", "A"}});
    EXPECT_GT(first, 0);
    // Neither payload names a version, so both count as version 1 of v1 and the second call
    // returns the existing row. Its payload is dropped; recording a further change takes a higher
    // version.
    EXPECT_EQ(sync.add_event("upsert", "vault", "v1", Json{{"name", "B"}}), first);
    EXPECT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0]["payload_json"], "{\"name\": \"A\"}");
}

TEST_F(SyncClientTest, StatusAndPendingListCountEveryUserWhilePushSendsLocalOnes) {
    SyncClient sync = client();
    sync.add_event("upsert", "vault", "v1", Json::object());
    sync.add_event("upsert", "vault", "v2", Json::object());
    exec("UPDATE sync_events SET user_id = 'other' WHERE entity_id = 'v2'");
    // A row already pushed adds to the total but not to the pending count: v1 and v2 make 2
    // pending, and this one makes 3 in total.
    exec("INSERT INTO sync_events (user_id, event_id, pushed) VALUES ('local', 'done', 1)");

    const Json status = sync.get_sync_status();
    EXPECT_EQ(status, (Json{{"status", "ok"},
                            {"db_path", (dir / "data" / "orva_shared.db").string()},
                            {"pending", 2},
                            {"total", 3}}));
    const Json pending = _pending_events(sync);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]["entity_id"], "v1");
    EXPECT_EQ(pending[1]["user_id"], "other");
    EXPECT_TRUE(pending[0].contains("retry_count"));

    // The argument has no effect on the request, which still names the device "dev-A". Only v1
    // belongs to the local user, so the total here is 1 although the status showed 2 pending.
    EXPECT_EQ(sync.push_events("ignored").get(),
              (Json{{"status", "ok"}, {"pushed", 1}, {"total", 1}}));
    EXPECT_EQ(cloud.pushes().at(0).body["device_id"], "dev-A");
    // The other user's event stays pending, so this count need not reach zero after a complete
    // push.
    EXPECT_EQ(sync.get_sync_status()["pending"], 1);
}

TEST_F(SyncClientTest, PullEventsAppliesButAlwaysAnswersAnEmptyList) {
    cloud.add_event({{"event_id", "r1"},
                     {"entity_type", "vault"},
                     {"entity_id", "v1"},
                     {"payload_json", "{\"name\": \"Remote\"}"}});
    EXPECT_EQ(client().pull_events().get(), Json::array());
    // The answer does not show that anything was applied, so the table has to.
    EXPECT_EQ(rows("SELECT name FROM vaults")[0]["name"], "Remote");

    const std::string gone = "http://127.0.0.1:" + std::to_string(refused_port());
    // A pull that cannot reach the service gives the same empty list and does not throw.
    EXPECT_EQ(client(gone).pull_events().get(), Json::array());
}

TEST_F(SyncClientTest, OnlyAnAllDigitSinceIsSent) {
    struct Case {
        std::optional<std::string> since;
        std::optional<std::int64_t> sent;
    };
    // A sign, a leading space or any letter makes the value unusable, and so does a number beyond
    // 64 bits, such as the one with twenty digits. None of these is an error; they count as no
    // value at all.
    const Case cases[] = {{"42", 42},
                          {"0", 0},
                          {std::nullopt, std::nullopt},
                          {"", std::nullopt},
                          {"4a", std::nullopt},
                          {"-1", std::nullopt},
                          {" 7", std::nullopt},
                          {"99999999999999999999", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(since_event_id_of(c.since), c.sent) << c.since.value_or("(absent)");
    }
    client().pull_events("x", "42").get();
    client().pull_events("x", "4a").get();
    EXPECT_EQ(cloud.pulls().at(0).body["since_event_id"], 42);
    // An unusable value still lets the pull go out, with the member left out of the request.
    EXPECT_FALSE(cloud.pulls().at(1).body.contains("since_event_id"));
}

TEST_F(SyncClientTest, TheDeviceIdIsReadOnceAndTheUrlLosesItsSlashes) {
    SyncClient sync = client(cloud.base_url() + "///");
    EXPECT_EQ(sync.server_url(), cloud.base_url());
    // The file changes after the client is built but before its first call, so the id must have
    // been read during construction for "dev-A" to appear below.
    write_device_id("dev-changed");
    sync.add_event("upsert", "vault", "v1", Json::object());
    sync.push_events().get();
    EXPECT_EQ(cloud.pushes().at(0).body["device_id"], "dev-A");
    EXPECT_EQ(sync.device_id(), "dev-A");
}

}  // namespace
}  // namespace orva::test
