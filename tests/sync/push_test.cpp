// The push against a loopback cloud service: what it sends, and what each outcome leaves on
// the queue rows.

#include <gtest/gtest.h>

#include "tests/sync/sync_fixture.h"

namespace orva::test {
namespace {

using PushTest = SyncFixture;

// Records local changes as queue rows, pushes them to the loopback service, and checks the
// returned record, the requests received and the marks left on the rows. A push lists the pending
// rows first, which fixes the total, and then sends them one request at a time. An accepted event
// is marked pushed; a failed one stays pending with its retry count raised and the error text
// kept. The record says "ok" even when nothing was sent, so only sent against total shows whether
// events were left behind.
CreateSyncEventInput page_change(const std::string& id, std::int64_t version = 1) {
    return {"vault_page", id, "upsert", Json{{"title", "T\xc3\xa9"}, {"n", 1}}, version, {}};
}

TEST_F(PushTest, EachPendingEventGoesInARequestOfItsOwnAndIsMarkedSent) {
    write_access_token("tok-1");
    const SyncEngine sync = engine();
    const std::string first = sync.create_sync_event(page_change("p1", 2));
    const std::string second = sync.create_sync_event(page_change("p2"));

    const Json result = sync.push_events().get();
    EXPECT_EQ(result, (Json{{"status", "ok"}, {"sent", 2}, {"total", 2}}));

    const auto pushes = cloud.pushes();
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].authorization, "Bearer tok-1");
    // The payload travels as JSON text inside the event, with its members in their original order
    // and the accented letter as plain UTF-8 rather than an escape. A missing parent is sent as
    // null, not left out.
    const Json expected_event = {
        {"event_id", first},           {"event_type", "upsert"},
        {"entity_type", "vault_page"}, {"entity_id", "p1"},
        {"entity_version", 2},         {"payload_json", "{\"title\": \"T\xc3\xa9\", \"n\": 1}"},
        {"source_device_id", "dev-A"}, {"parent_event_id", nullptr}};
    // The events member is a list although each request holds a single event.
    EXPECT_EQ(pushes[0].body, (Json{{"device_id", "dev-A"}, {"events", {expected_event}}}));
    EXPECT_EQ(pushes[1].body["events"][0]["event_id"], second);

    for (const Json& row : queue()) {
        EXPECT_EQ(row["pushed"], 1);
        EXPECT_EQ(row["retry_count"], 0);
    }
    // A sent event is never sent again.
    EXPECT_EQ(sync.push_events().get(), (Json{{"status", "ok"}, {"sent", 0}, {"total", 0}}));
    // With nothing pending the push makes no request at all, not even an empty one.
    EXPECT_EQ(cloud.pushes().size(), 2u);
}

TEST_F(PushTest, WithoutATokenTheRequestGoesOutWithoutAuthorization) {
    const SyncEngine sync = engine();
    sync.create_sync_event(page_change("p1"));
    ASSERT_EQ(sync.push_events().get()["sent"], 1);
    // The header has to be absent, not present with an empty token.
    EXPECT_FALSE(cloud.pushes().at(0).authorization.has_value());
}

TEST_F(PushTest, EveryFailureIsCountedOnItsRowAndThePushStillSaysOk) {
    struct Case {
        const char* name;
        int status;
        std::chrono::milliseconds delay;
        const char* error_part;
        bool stops;  // a transport failure ends the push at the first event
    };
    // An HTTP error status concerns one event, so the push goes on to the next. A time-out is a
    // transport failure and ends the push. The last case answers 200, but 1000 ms late for a 300
    // ms limit.
    const Case cases[] = {
        {"refused", 400, std::chrono::milliseconds(0), "status 400", false},
        {"failing", 503, std::chrono::milliseconds(0), "status 503", false},
        {"slower than the time-out", 200, std::chrono::milliseconds(1000), "imeout", true},
    };
    for (const Case& c : cases) {
        // The cases share one database; without this, rows[0] and rows[1] below would belong to
        // the first case.
        exec("DELETE FROM sync_events");
        cloud.set_push_status(c.status);
        cloud.set_push_delay(c.delay);
        const SyncEngine sync = engine(std::chrono::milliseconds(300));
        sync.create_sync_event(page_change("p1"));
        sync.create_sync_event(page_change("p2"));

        EXPECT_EQ(sync.push_events().get(), (Json{{"status", "ok"}, {"sent", 0}, {"total", 2}}))
            << c.name;
        // The second push finds both events still pending and adds one more attempt to each that
        // it tries. After it the status cases stand at 2 and 2, the time-out case at 2 and 0.
        EXPECT_EQ(sync.push_events().get()["total"], 2) << c.name;
        const Json rows = queue();
        EXPECT_EQ(rows[0]["retry_count"], 2) << c.name;
        EXPECT_NE(rows[0]["last_error"].get<std::string>().find(c.error_part), std::string::npos)
            << c.name << ": " << rows[0]["last_error"];
        // The event after a transport failure is not tried, so nothing is counted on it.
        EXPECT_EQ(rows[1]["retry_count"], c.stops ? 0 : 2) << c.name;
        EXPECT_EQ(rows[1]["last_error"].is_null(), c.stops) << c.name;
        for (const Json& row : rows) {
            EXPECT_EQ(row["pushed"], 0) << c.name;
        }
    }
}

TEST_F(PushTest, TheFirstTransportFailureEndsThePush) {
    const SyncEngine sync = engine_for("http://127.0.0.1:" + std::to_string(refused_port()));
    for (int i = 0; i < 3; ++i) {
        sync.create_sync_event(page_change("p" + std::to_string(i)));
    }
    EXPECT_EQ(sync.push_events().get(), (Json{{"status", "ok"}, {"sent", 0}, {"total", 3}}));
    // Only the first row was tried. The other two count in the total, which comes from the
    // listing, but keep a retry count of zero.
    EXPECT_EQ(rows("SELECT retry_count FROM sync_events ORDER BY id"),
              (Json{{{"retry_count", 1}}, {{"retry_count", 0}}, {{"retry_count", 0}}}));
}

TEST_F(PushTest, AnUnreachableServiceLeavesEveryEventPending) {
    const SyncEngine sync = engine_for("http://127.0.0.1:" + std::to_string(refused_port()));
    sync.create_sync_event(page_change("p1"));
    EXPECT_EQ(sync.push_events().get(), (Json{{"status", "ok"}, {"sent", 0}, {"total", 1}}));
    EXPECT_EQ(queue()[0]["retry_count"], 1);
    EXPECT_FALSE(queue()[0]["last_error"].get<std::string>().empty());
}

TEST_F(PushTest, ALongFailureTextIsCutTo2000Characters) {
    // The error names the URL, so a long base URL makes a long error.
    const std::string long_path(3000, 'a');
    const SyncEngine sync = engine_for(cloud.base_url() + "/" + long_path);
    sync.create_sync_event(page_change("p1"));
    ASSERT_EQ(sync.push_events().get()["sent"], 0);
    // The path alone is longer than the limit, so a size of exactly 2000 shows that the text was
    // cut. The path is plain ASCII, one byte for each character.
    EXPECT_EQ(queue()[0]["last_error"].get<std::string>().size(), 2000u);
}

TEST_F(PushTest, AnImportedEventWithoutIdIsSentWithFallBacks) {
    // Rows of the previous layout name only these columns.
    exec(
        "INSERT INTO sync_events (user_id, event_type, entity_type, entity_id, payload_json, "
        "created_at, pushed) VALUES ('local', 'upsert', 'project', 'x', NULL, '2024-01-01', 0)");
    // Set after the insert so that column defaults cannot fill these in. The push then has to
    // replace the empty device with its own, the missing version with 1 and the NULL payload with
    // "{}".
    exec("UPDATE sync_events SET source_device_id = '', entity_version = NULL");
    ASSERT_EQ(engine().push_events().get()["sent"], 1);
    const Json event = cloud.pushes().at(0).body["events"][0];
    // No id is made up for the row; the service receives null.
    EXPECT_TRUE(event["event_id"].is_null());
    EXPECT_EQ(event["source_device_id"], "dev-A");
    EXPECT_EQ(event["entity_version"], 1);
    EXPECT_EQ(event["payload_json"], "{}");
}

TEST_F(PushTest, OnlyThisUsersEventsAreListedUpToTheLimit) {
    const SyncEngine sync = engine();
    for (int i = 0; i < 3; ++i) {
        sync.create_sync_event(page_change("p" + std::to_string(i)));
    }
    // p0 is the oldest row, so a limit applied before the user filter would use up its one place
    // on it and send nothing.
    exec("UPDATE sync_events SET user_id = 'someone-else' WHERE entity_id = 'p0'");
    // The total counts the events listed within the limit, not every pending one: p2 is pending
    // too, yet the total is 1.
    EXPECT_EQ(sync.push_events(1).get(), (Json{{"status", "ok"}, {"sent", 1}, {"total", 1}}));
    EXPECT_EQ(cloud.pushes().at(0).body["events"][0]["entity_id"], "p1");
}

TEST_F(PushTest, AcceptedEventsThatCannotBeMarkedSentStayPending) {
    const SyncEngine sync = engine();
    sync.create_sync_event(page_change("p1"));
    // The trigger fires only for updates that set the pushed column, so the retry count and the
    // error text can still be written to the same row.
    exec(
        "CREATE TRIGGER refuse_sent BEFORE UPDATE OF pushed ON sync_events "
        "BEGIN SELECT RAISE(ABORT, 'marks refused'); END");
    // The service has accepted the event by now, but sent counts only what was also marked. The
    // row stays pending and goes out again on the next push.
    EXPECT_EQ(sync.push_events().get(), (Json{{"status", "ok"}, {"sent", 0}, {"total", 1}}));
    const Json row = queue()[0];
    EXPECT_EQ(row["pushed"], 0);
    EXPECT_EQ(row["retry_count"], 1);
    EXPECT_NE(row["last_error"].get<std::string>().find("marks refused"), std::string::npos);
}

TEST_F(PushTest, AFailingListingReachesTheCaller) {
    const SyncEngine sync = engine();
    exec("DROP TABLE sync_events");
    // The call stands outside the expectation: the failure must come from get(), not from starting
    // the push. Unlike a failed event, a failed listing is not turned into an "ok" record.
    auto pending = sync.push_events();
    EXPECT_THROW(pending.get(), std::exception);
}

}  // namespace
}  // namespace orva::test
