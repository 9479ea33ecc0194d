// The pull against a loopback cloud service: its request, the replies it accepts and refuses,
// and how remote events meet the local versions.

#include <gtest/gtest.h>

#include "tests/sync/sync_fixture.h"

namespace orva::test {
namespace {

using PullTest = SyncFixture;

// Drives a pull from end to end: the loopback service answers with a prepared reply, the engine
// applies it, and each test compares the returned counts and then the rows left in vault_pages,
// sync_events and sync_conflicts. Replies set through the fixture reach a fresh engine, so
// whatever carries over from one pull to the next is in the database. The order of pulls within a
// test therefore matters: an event applied earlier is known later, and it may have raised the
// local version that the next one meets.
Json page_event(const std::string& event_id, const std::string& page_id, std::int64_t version,
                const Json& payload = Json{{"title", "Remote"}, {"content", "a b c"}}) {
    return {{"event_id", event_id},        {"event_type", "upsert"},
            {"entity_type", "vault_page"}, {"entity_id", page_id},
            {"entity_version", version},   {"payload_json", json_text::column_text(payload)},
            {"source_device_id", "dev-B"}, {"parent_event_id", nullptr}};
}

// Tests compare this record as a whole, so a missing count or an extra member such as a message
// fails them too.
Json counts(int applied, int conflicts, int total) {
    return {{"status", "ok"}, {"applied", applied}, {"conflicts", conflicts}, {"total", total}};
}

TEST_F(PullTest, TheRequestSendsTheDeviceAndASinceOnlyWhenGiven) {
    write_access_token("tok-1");
    const SyncEngine sync = engine();
    sync.pull_and_apply().get();
    // Zero is a real position and has to reach the service; only an absent option leaves the
    // member out.
    sync.pull_and_apply({.since_event_id = 0}).get();
    sync.pull_and_apply({.since_event_id = 42}).get();
    const auto pulls = cloud.pulls();
    ASSERT_EQ(pulls.size(), 3u);
    // Comparing the entire body also rules out a since_event_id sent as null.
    EXPECT_EQ(pulls[0].body, (Json{{"device_id", "dev-A"}}));
    EXPECT_EQ(pulls[1].body, (Json{{"device_id", "dev-A"}, {"since_event_id", 0}}));
    EXPECT_EQ(pulls[2].body["since_event_id"], 42);
    EXPECT_EQ(pulls[0].authorization, "Bearer tok-1");

    // The engine stays the same while its token file goes away, so the check below passes only if
    // the token is looked up again for each request.
    std::filesystem::remove(dir / "auth_tokens.json");
    sync.pull_and_apply().get();
    EXPECT_FALSE(cloud.pulls().back().authorization.has_value());
}

TEST_F(PullTest, RepliesThatAreNotAListOfEventsGiveTheErrorRecordOrNothing) {
    struct Case {
        const char* name;
        FixedReply reply;
        const char* error_part;  // nullptr: an "ok" pull without events
    };
    // Empty values (null, false, an empty list) count as a reply without events, while a non-empty
    // value of the wrong type is an error. So [] gives an ok record with zero counts, but a bare
    // list holding one event is refused.
    const Case cases[] = {
        {"a refusal", {401, "{\"detail\": \"no\"}"}, "status 401"},
        {"a failure", {500, "{}"}, "status 500"},
        {"a body that is not JSON", {200, "<html>busy</html>"}, "not JSON"},
        {"a JSON text", {200, "\"events\""}, "not an object"},
        {"a non-empty list", {200, "[{\"event_id\": \"e\"}]"}, "not an object"},
        {"events that are not a list", {200, "{\"events\": {\"e\": 1}}"}, "not a list"},
        {"events that are a number", {200, "{\"events\": 5}"}, "not a list"},
        {"null", {200, "null"}, nullptr},
        {"an empty list", {200, "[]"}, nullptr},
        {"false", {200, "false"}, nullptr},
        {"no events member", {200, "{\"cursor\": 3}"}, nullptr},
        {"null events", {200, "{\"events\": null}"}, nullptr},
        {"empty events", {200, "{\"events\": []}"}, nullptr},
    };
    for (const Case& c : cases) {
        cloud.set_pull_reply(c.reply);
        const Json result = engine().pull_and_apply().get();
        // The ok record carries no message, so the checks below apply to error records only.
        if (c.error_part == nullptr) {
            EXPECT_EQ(result, counts(0, 0, 0)) << c.name;
            continue;
        }
        EXPECT_EQ(result["status"], "error") << c.name;
        EXPECT_NE(result["message"].get<std::string>().find(c.error_part), std::string::npos)
            << c.name << ": " << result["message"];
        // An error record still has all three counts, at zero, so a caller can read them whatever
        // the status.
        EXPECT_EQ(result["applied"], 0);
        EXPECT_EQ(result["conflicts"], 0);
        EXPECT_EQ(result["total"], 0);
    }
}

TEST_F(PullTest, ASlowOrAbsentServiceGivesTheErrorRecord) {
    LoopbackServer slow([](httplib::Server& s) {
        s.Post("/api/sync/pull", [](const httplib::Request&, httplib::Response& res) {
            // The reply takes 1000 ms against the engine's 300 ms, which leaves the time-out a
            // clear margin on a busy machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            res.set_content("{}", "application/json");
        });
    });
    const Json result =
        engine_for(slow.base_url(), std::chrono::milliseconds(300)).pull_and_apply().get();
    EXPECT_EQ(result["status"], "error");
    // Leaving out the first letter matches both "Timeout" and "timeout".
    EXPECT_NE(result["message"].get<std::string>().find("imeout"), std::string::npos)
        << result["message"];
}

TEST_F(PullTest, RemoteVersionsAreComparedWithTheLocalOne) {
    exec(
        "INSERT INTO vault_pages (id, title, content, version, created_at) "
        "VALUES ('p1', 'Local', 'mine', 3, '2020-01-01T00:00:00')");
    struct Case {
        const char* name;
        std::int64_t version;
        bool applied;
    };
    // The order matters because all three events hit the same page. Version 2 is below the local 3
    // and conflicts, 3 equals it and is applied, then 5 is applied. With the newer one first, the
    // equal case would meet version 5 and conflict instead.
    const Case cases[] = {{"older", 2, false}, {"equal", 3, true}, {"newer", 5, true}};
    for (const Case& c : cases) {
        const Json result = pull({page_event(std::string("e-") + c.name, "p1", c.version)});
        EXPECT_EQ(result, c.applied ? counts(1, 0, 1) : counts(0, 1, 1)) << c.name;
    }
    const Json page = rows("SELECT * FROM vault_pages WHERE id = 'p1'")[0];
    EXPECT_EQ(page["version"], 5);
    EXPECT_EQ(page["title"], "Remote");
    // Applying a remote version keeps the creation time of the page that was already there.
    EXPECT_EQ(page["created_at"], "2020-01-01T00:00:00");

    // The older event left one conflict record and no queue row.
    const Json conflicts = rows("SELECT * FROM sync_conflicts");
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0]["entity_type"], "vault_page");
    EXPECT_EQ(conflicts[0]["entity_id"], "p1");
    EXPECT_EQ(conflicts[0]["local_version"], 3);
    EXPECT_EQ(conflicts[0]["remote_version"], 2);
    // The local side of the conflict is recorded by its version alone, while the remote side keeps
    // its payload text.
    EXPECT_TRUE(conflicts[0]["local_payload_json"].is_null());
    EXPECT_EQ(conflicts[0]["remote_payload_json"],
              "{\"title\": \"Remote\", \"content\": \"a b c\"}");
    EXPECT_EQ(conflicts[0]["conflict_type"], "modify_modify");
    EXPECT_EQ(conflicts[0]["status"], "open");
    EXPECT_EQ(conflicts[0]["user_id"], "local");
    EXPECT_EQ(conflicts[0]["id"].get<std::string>().size(), 36u);
    EXPECT_TRUE(rows("SELECT id FROM sync_events WHERE event_id = 'e-older'").empty());

    const Json applied = rows("SELECT * FROM sync_events WHERE event_id = 'e-newer'")[0];
    EXPECT_EQ(applied["applied"], 1);
    EXPECT_FALSE(applied["applied_at"].is_null());
    // An applied remote event is queued as not yet pushed, which is why the next push sends it out
    // again.
    EXPECT_EQ(applied["pushed"], 0);
    EXPECT_EQ(applied["source_device_id"], "dev-B");
    EXPECT_EQ(applied["entity_version"], 5);
}

TEST_F(PullTest, PullingAgainCountsKnownEventsAsAppliedAndConflictsAgain) {
    exec("INSERT INTO vault_pages (id, title, version) VALUES ('p1', 'Local', 3)");
    // With p1 at version 3, e-new raises it to 4, e-old creates the missing p2, and e-stale then
    // meets version 4 and conflicts: two applied, one conflict, three in total.
    const Json events = {page_event("e-new", "p1", 4), page_event("e-old", "p2", 1),
                         page_event("e-stale", "p1", 1)};
    EXPECT_EQ(pull(events), counts(2, 1, 3));
    const Json before = rows("SELECT * FROM vault_pages ORDER BY id");
    const Json queue_before = queue();
    EXPECT_EQ(pull(events), counts(2, 1, 3));
    // Whole rows are compared, so a known event that changed any column on the second pull would
    // show here.
    EXPECT_EQ(rows("SELECT * FROM vault_pages ORDER BY id"), before);
    EXPECT_EQ(queue(), queue_before);
    // The stale event left no queue row to be recognised by, so each pull records its conflict
    // anew.
    EXPECT_EQ(rows("SELECT id FROM sync_conflicts").size(), 2u);
}

TEST_F(PullTest, OnlyTheFirstLimitEventsAreAppliedButAllAreCounted) {
    Json events = Json::array();
    for (int i = 0; i < 250; ++i) {
        events.push_back(page_event("e" + std::to_string(i), "p" + std::to_string(i), 1));
    }
    // Without an explicit limit 200 events are taken in reply order, e0 to e199, while total still
    // counts the 250 received.
    EXPECT_EQ(pull(events), counts(200, 0, 250));
    EXPECT_EQ(queue().size(), 200u);
    EXPECT_EQ(queue().back()["event_id"], "e199");
    // The three events within this limit are known from the pull above, yet they count as applied.
    EXPECT_EQ(pull(events, {.limit = 3}), counts(3, 0, 250));
}

TEST_F(PullTest, TheAlternativeFieldNamesAreRead) {
    // Between them the events cover an id with spaces around it, "operation" for "event_type",
    // "version" for "entity_version" as a number or as text, and a "payload" given as an object or
    // as JSON text.
    const Json events = {
        {{"event_id", " e1 "},
         {"operation", "upsert"},
         {"entity_type", "vault_page"},
         {"entity_id", "p1"},
         {"version", 4},
         {"payload", {{"title", "From object"}}}},
        {{"event_id", "e2"},
         {"entity_type", "vault_page"},
         {"entity_id", "p2"},
         {"version", "7"},
         {"payload", "{\"title\": \"From text\"}"}},
        {{"event_id", "e3"},
         {"entity_type", "vault_page"},
         {"entity_id", "p3"},
         {"payload_json", "not json {"}},
    };
    EXPECT_EQ(pull(events), counts(3, 0, 3));
    const Json pages = rows(
        "SELECT id, title, rel_path, content, version FROM vault_pages "
        "ORDER BY id");
    EXPECT_EQ(pages[0]["title"], "From object");
    EXPECT_EQ(pages[0]["version"], 4);
    EXPECT_EQ(pages[1]["title"], "From text");
    EXPECT_EQ(pages[1]["version"], 7);
    // Payload text that is not JSON counts as an empty payload; an absent version as 1.
    EXPECT_EQ(
        pages[2],
        (Json{{"id", "p3"}, {"title", "p3"}, {"rel_path", "p3"}, {"content", ""}, {"version", 1}}));
    const Json first = queue()[0];
    EXPECT_EQ(first["event_id"], "e1");
    EXPECT_EQ(first["event_type"], "upsert");
    // A payload that arrived as an object is stored as text, so the queue column has one form for
    // both.
    EXPECT_EQ(first["payload_json"], "{\"title\": \"From object\"}");
    // Without a source device the queue records this device's.
    EXPECT_EQ(first["source_device_id"], "dev-A");
}

TEST_F(PullTest, AnAppliedRemoteEventGoesBackOutOnTheNextPush) {
    EXPECT_EQ(pull({{{"event_id", "r1"},
                     {"entity_type", "project"},
                     {"entity_id", "x"},
                     {"parent_event_id", "r0"}}}),
              counts(1, 0, 1));
    ASSERT_EQ(engine().push_events().get()["sent"], 1);
    const Json sent = cloud.pushes().at(0).body["events"][0];
    EXPECT_EQ(sent["event_id"], "r1");
    // The event named no source device, so it leaves under this device's id, while its own event
    // id and parent are kept.
    EXPECT_EQ(sent["source_device_id"], "dev-A");
    EXPECT_EQ(sent["parent_event_id"], "r0");
    EXPECT_EQ(sent["event_type"], "upsert");
}

TEST_F(PullTest, AnEventWithoutIdIsAppliedEveryTimeAndLeavesNoQueueRow) {
    const Json event = {{"entity_type", "vault_page"}, {"entity_id", "p1"}, {"entity_version", 2}};
    EXPECT_EQ(pull({event}), counts(1, 0, 1));
    // Without an id the event cannot be recognised, so it goes through the version check again: 2
    // against the stored 2 is equal and is applied, not a conflict.
    EXPECT_EQ(pull({event}), counts(1, 0, 1));
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(rows("SELECT version FROM vault_pages")[0]["version"], 2);
}

}  // namespace
}  // namespace orva::test
