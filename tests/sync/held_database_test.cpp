// A cloud service that sends too much, and another program that holds the database's write
// lock past the busy time-out: each ends the pull or the push at once, leaving what was not
// applied or marked for the next one. The lock cases wait out the store's busy time-out once.

#include <gtest/gtest.h>

#include "tests/sync/sync_fixture.h"

namespace orva::test {
namespace {

using HeldDatabaseTest = SyncFixture;

Json three_pages() {
    Json events = Json::array();
    for (int i = 0; i < 3; ++i) {
        events.push_back({{"event_id", "e" + std::to_string(i)},
                          {"entity_type", "vault_page"},
                          {"entity_id", "p" + std::to_string(i)},
                          {"source_device_id", "dev-B"}});
    }
    return events;
}

TEST_F(HeldDatabaseTest, AReplyWithoutEndFailsThePullAtTheSizeLimit) {
    LoopbackServer endless([](httplib::Server& s) {
        s.Post("/api/sync/pull", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/json", [](std::size_t offset, httplib::DataSink& sink) {
                    static const std::string piece(1 << 16, ' ');
                    const std::string chunk = offset == 0 ? "{\"events\": [" : piece;
                    return sink.write(chunk.data(), chunk.size()) && sink.is_writable();
                });
        });
    });
    const Json result =
        engine_for(endless.base_url(), std::chrono::seconds(60)).pull_and_apply().get();
    EXPECT_EQ(result["status"], "error");
    EXPECT_NE(result["message"].get<std::string>().find("limit of 33554432 bytes"),
              std::string::npos)
        << result["message"];
}

TEST_F(HeldDatabaseTest, ALockHeldPastTheBusyTimeOutEndsThePullWithNothingApplied) {
    cloud.set_pull_reply({200, json_text::column_text(Json{{"events", three_pages()}})});
    SQLite::Database other = raw();
    other.exec("BEGIN IMMEDIATE");
    const Json result = engine().pull_and_apply().get();
    EXPECT_EQ(result["status"], "error");
    EXPECT_NE(result["message"].get<std::string>().find("locked"), std::string::npos)
        << result["message"];
    EXPECT_EQ(result["applied"], 0);
    EXPECT_EQ(result["conflicts"], 0);
    other.exec("ROLLBACK");

    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(engine().pull_and_apply().get(),
              (Json{{"status", "ok"}, {"applied", 3}, {"conflicts", 0}, {"total", 3}}));
}

TEST_F(HeldDatabaseTest, ALockHeldPastTheBusyTimeOutStopsThePushBeforeItsMarks) {
    const SyncEngine sync = engine();
    for (int i = 0; i < 2; ++i) {
        sync.create_sync_event({"vault_page", "p" + std::to_string(i), "upsert", {}, 1, {}});
    }
    SQLite::Database other = raw();
    other.exec("BEGIN IMMEDIATE");
    const Json result = sync.push_events().get();
    EXPECT_EQ(result["status"], "error");
    EXPECT_NE(result["message"].get<std::string>().find("locked"), std::string::npos)
        << result["message"];
    EXPECT_EQ(result["sent"], 0);
    EXPECT_EQ(result["total"], 2);
    other.exec("ROLLBACK");

    // The accepted events were not marked, and no failed attempt was counted on them.
    for (const Json& row : queue()) {
        EXPECT_EQ(row["pushed"], 0);
        EXPECT_EQ(row["retry_count"], 0);
    }
    EXPECT_EQ(sync.push_events().get(), (Json{{"status", "ok"}, {"sent", 2}, {"total", 2}}));
    // The service holds each event once, whatever was sent twice.
    EXPECT_EQ(cloud.events().size(), 2u);
}

}  // namespace
}  // namespace orva::test
