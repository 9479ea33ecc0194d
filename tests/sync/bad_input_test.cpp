// Bodies from the cloud service and rows from other applications are not trusted: each bad
// one gives its record or error, never a crash or a half-written row.

#include <thread>

#include <gtest/gtest.h>

#include "tests/sync/sync_fixture.h"

namespace orva::test {
namespace {

using BadInputTest = SyncFixture;

// Gives brackets that close properly, "[[[]]]" for 3, so that only the depth can be a reason to
// refuse them: 20 is accepted below, 100000 is not.
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The first three events are not objects at all, and the next three carry a version that is a
// text, an object and a number far beyond any integer type. Only e4 is usable, which makes six
// conflicts and one applied out of seven.
TEST_F(BadInputTest, EventsOfTheWrongKindCountAsConflictsAndWriteNothing) {
    const Json events = {
        "a text",
        42,
        Json::array({1}),
        {{"event_id", "e1"},
         {"entity_type", "vault_page"},
         {"entity_id", "p1"},
         {"entity_version", "two"}},
        {{"event_id", "e2"},
         {"entity_type", "vault_page"},
         {"entity_id", "p2"},
         {"entity_version", {{"v", 1}}}},
        {{"event_id", "e3"},
         {"entity_type", "vault_page"},
         {"entity_id", "p3"},
         {"entity_version", 1e300}},
        {{"event_id", "e4"},
         {"entity_type", "vault_page"},
         {"entity_id", "p4"},
         {"entity_version", 2},
         {"payload_json", nested(20)}},
    };
    EXPECT_EQ(pull(events),
              (Json{{"status", "ok"}, {"applied", 1}, {"conflicts", 6}, {"total", 7}}));
    // The payload that is JSON but not an object counts as an empty one.
    EXPECT_EQ(rows("SELECT id, title FROM vault_pages"), (Json{{{"id", "p4"}, {"title", "p4"}}}));
    // The one entry belongs to the applied event; the six conflicts are counted but leave nothing
    // behind.
    EXPECT_EQ(queue().size(), 1u);
}

TEST_F(BadInputTest, TenMegabytePayloadsTravelWhole) {
    const std::string content(10 * 1024 * 1024, 'x');
    const Json payload = {{"title", "Big"}, {"content", content}};
    const Json events = {{{"event_id", "big"},
                          {"entity_type", "vault_page"},
                          {"entity_id", "p1"},
                          {"entity_version", 1},
                          {"payload", payload}}};
    ASSERT_EQ(pull(events)["applied"], 1);
    // SQL's length counts characters, which equals the byte count here because the content is
    // plain ASCII.
    EXPECT_EQ(rows("SELECT length(content) AS n FROM vault_pages")[0]["n"], content.size());

    // The stored remote event goes back out with its payload as one text. Reading 10 MB of
    // JSON on both ends takes seconds under the sanitizers: the push gets time for it.
    ASSERT_EQ(engine(std::chrono::seconds(60)).push_events().get()["sent"], 1);
    const Json sent = cloud.pushes().at(0).body["events"][0];
    // The event came in with an object under "payload" and leaves with a text under
    // "payload_json". Parsing it before comparing keeps key order and spacing out of the check.
    EXPECT_EQ(json_text::parse(sent["payload_json"].get<std::string>()), payload);
}

// The reply is put together as raw text because a Json value could not carry some of these faults.
// The good event follows the bad one, so it is applied only if reading resumes correctly after the
// broken element.
TEST_F(BadInputTest, AnEventThatCannotBeReadCountsAsAConflictAndThePullGoesOn) {
    const std::string good =
        "{\"event_id\": \"good\", \"entity_type\": \"vault_page\", \"entity_id\": "
        "\"p1\", \"payload_json\": \"{\\\"title\\\": \\\"Kept\\\"}\"}";
    struct Case {
        const char* name;
        std::string bad_event;
    };
    // The first three cases fail while the event is being read; the last two are valid JSON but
    // lack an entity id or type. All count the same.
    const Case cases[] = {
        {"a lone surrogate escape",
         "{\"event_id\": \"e\\udcff\", \"entity_type\": \"vault_page\", \"entity_id\": "
         "\"p2\"}"},
        {"bytes that are not UTF-8",
         "{\"event_id\": \"e\xff\", \"entity_type\": \"vault_page\", \"entity_id\": "
         "\"p2\"}"},
        {"nesting past the limit", nested(100000)},
        {"no entity id",
         "{\"event_id\": \"e2\", \"entity_type\": \"vault_page\", "
         "\"entity_id\": \"\"}"},
        {"no entity type", "{\"event_id\": \"e2\", \"entity_id\": \"p2\"}"},
    };
    for (const Case& c : cases) {
        // Every case sends the same good event, so rows left by the case before would satisfy the
        // checks below even if this pull had written nothing.
        exec("DELETE FROM vault_pages");
        exec("DELETE FROM sync_events");
        cloud.set_pull_reply(
            {200, "{\"cursor\": 1, \"events\": [" + c.bad_event + ", " + good + "]}"});
        EXPECT_EQ(engine().pull_and_apply().get(),
                  (Json{{"status", "ok"}, {"applied", 1}, {"conflicts", 1}, {"total", 2}}))
            << c.name;
        EXPECT_EQ(rows("SELECT id, title FROM vault_pages"),
                  (Json{{{"id", "p1"}, {"title", "Kept"}}}))
            << c.name;
        EXPECT_EQ(rows("SELECT event_id FROM sync_events"), (Json{{{"event_id", "good"}}}))
            << c.name;
    }
}

// The damage here lies outside any single event: a lone surrogate in the cursor, a missing closing
// brace, a missing comma between two events, and a list where the reply object belongs. None of it
// can be charged to one event as a conflict, so the whole pull ends in an error.
TEST_F(BadInputTest, AReplyThatIsNotJsonOutsideItsEventsIsRefused) {
    const std::string replies[] = {
        "{\"cursor\": \"\\udcff\", \"events\": []}",
        "{\"events\": [{\"event_id\": \"e\"}]",
        "{\"events\": [{\"event_id\": \"e\"} {}]}",
        "[{\"event_id\": \"e\\udcff\"}]",
    };
    for (const std::string& reply : replies) {
        cloud.set_pull_reply({200, reply});
        const Json result = engine().pull_and_apply().get();
        EXPECT_EQ(result["status"], "error") << reply;
        EXPECT_NE(result["message"].get<std::string>().find("not JSON"), std::string::npos)
            << result["message"];
    }
    // The second and third replies contain a readable event ahead of the damage; an empty queue
    // shows that it was not stored before the reply was refused.
    EXPECT_TRUE(queue().empty());
}

// The cast turns the blob into text without checking its encoding, which is how the invalid byte
// gets into the column.
TEST_F(BadInputTest, InvalidUtf8InAStoredRowStillGoesOutAsValidJson) {
    // Another application stored bytes that are not UTF-8.
    exec(
        "INSERT INTO sync_events (user_id, event_id, event_type, entity_type, entity_id, "
        "payload_json, pushed, entity_version) VALUES ('local', 'e1', 'upsert', 'vault_page', "
        "'p1', CAST(X'7B2274223A2022FF227D' AS TEXT), 0, 1)");
    ASSERT_EQ(engine().push_events().get()["sent"], 1);
    // The three bytes EF BF BD are U+FFFD, the replacement character, standing in for the one
    // invalid byte. The rest of the payload is unchanged.
    EXPECT_EQ(cloud.pushes().at(0).body["events"][0]["payload_json"], "{\"t\": \"\xef\xbf\xbd\"}");
}

// The same nesting is tried in three places, and the outcome narrows with each: the whole reply
// fails, then one event, then just one payload.
TEST_F(BadInputTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Outside the events: the whole reply is refused.
    cloud.set_pull_reply({200, "{\"cursor\": " + nested(100000) + ", \"events\": []}"});
    EXPECT_EQ(engine().pull_and_apply().get()["status"], "error");

    // As the events' list itself: its one element cannot be read.
    cloud.set_pull_reply({200, "{\"events\": " + nested(100000) + "}"});
    // The outermost bracket serves as the events list, leaving a single element nested 99999 deep.
    // Hence a total of one and one conflict, while the pull itself still succeeds.
    EXPECT_EQ(engine().pull_and_apply().get(),
              (Json{{"status", "ok"}, {"applied", 0}, {"conflicts", 1}, {"total", 1}}));

    // In an event's payload text: that payload counts as empty.
    const Json events = {{{"event_id", "e1"},
                          {"entity_type", "vault_page"},
                          {"entity_id", "p1"},
                          {"payload_json", "{\"a\": " + nested(100000) + "}"}}};
    ASSERT_EQ(pull(events)["applied"], 1);
    // With its payload counted as empty the page has no title of its own and takes the entity id
    // instead.
    EXPECT_EQ(rows("SELECT title FROM vault_pages")[0]["title"], "p1");
}

// The order of steps is the test: the lock must be held before the pull starts and released before
// its result is asked for. Calling get() ahead of the commit would make this thread wait for a
// lock that it holds itself.
TEST_F(BadInputTest, ALockedDatabaseIsWaitedForWithinTheBusyTimeOut) {
    const Json events = {{{"event_id", "e1"},
                          {"entity_type", "vault_page"},
                          {"entity_id", "p1"},
                          {"payload_json", "{\"title\": \"T\"}"}}};
    cloud.set_pull_reply({200, json_text::column_text(Json{{"events", events}})});
    const SyncEngine sync = engine();

    // Another writer holds the write lock for a while, then commits.
    SQLite::Database other = raw();
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first write.
    other.exec("BEGIN IMMEDIATE");
    other.exec("INSERT INTO vaults (id, name) VALUES ('v-other', 'Other')");
    auto pulled = sync.pull_and_apply();
    // A timeout means the pull is still waiting. Had it given up on the lock, or written
    // regardless, the future would be ready by now. The 700 ms have to stay below the engine's
    // busy time-out.
    EXPECT_EQ(pulled.wait_for(std::chrono::milliseconds(700)), std::future_status::timeout);
    other.exec("COMMIT");

    EXPECT_EQ(pulled.get(),
              (Json{{"status", "ok"}, {"applied", 1}, {"conflicts", 0}, {"total", 1}}));
    EXPECT_EQ(rows("SELECT title FROM vault_pages")[0]["title"], "T");
    EXPECT_EQ(rows("SELECT applied FROM sync_events")[0]["applied"], 1);
    // Both writers' rows are there, so the pull waited without undoing the other transaction.
    EXPECT_EQ(rows("SELECT name FROM vaults")[0]["name"], "Other");
}

}  // namespace
}  // namespace orva::test
