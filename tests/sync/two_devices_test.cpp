// Two devices, each with its own configuration directory, meet through one cloud service
// that keeps what is pushed and serves it on pull.

#include <gtest/gtest.h>

#include "tests/sync/cloud_service.h"
#include "tests/sync/device.h"

namespace orva::test {
namespace {

Json counts(int applied, int conflicts, int total) {
    return {{"status", "ok"}, {"applied", applied}, {"conflicts", conflicts}, {"total", total}};
}

TEST(TwoDevicesTest, ChangesOnOneDeviceReachTheOtherAndConverge) {
    CloudService cloud;
    Device a("dev-A", cloud.base_url());
    Device b("dev-B", cloud.base_url());

    // Device A registers a project, a workflow, a vault and a page.
    a.record("project", "proj-1", {{"name", "demo"}, {"root_path", "/src/demo"}});
    a.store->upsert_workflow_definition({"w1", "Build", Json{{"steps", 2}}, {}, {}, 1});
    a.record("workflow_definition", "w1", {{"name", "Build"}, {"workflow_json", {{"steps", 2}}}});
    a.store->connect().exec(
        "INSERT INTO vaults (id, name, vault_type, root_path) VALUES ('v1', 'Notes', 'project', "
        "'/v')");
    a.record("vault", "v1", {{"name", "Notes"}, {"vault_type", "project"}, {"root_path", "/v"}});
    a.write_page("p1", "first words", 1);
    EXPECT_EQ(a.engine->push_events().get(), (Json{{"status", "ok"}, {"sent", 4}, {"total", 4}}));
    ASSERT_EQ(cloud.events().size(), 4u);

    EXPECT_EQ(b.engine->pull_and_apply().get(), counts(4, 0, 4));
    const Json b_entities = b.entities();
    EXPECT_EQ(b_entities["workflows"][0]["name"], "Build");
    EXPECT_EQ(b_entities["workflows"][0]["workflow_json"], "{\"steps\": 2}");
    EXPECT_EQ(b_entities["vaults"][0]["name"], "Notes");
    EXPECT_EQ(b_entities["vaults"][0]["root_path"], "/v");
    EXPECT_EQ(b_entities["pages"][0]["content"], "first words");
    // Projects travel as events only: B keeps the event and writes no project row.
    EXPECT_EQ(b.rows("SELECT applied FROM sync_events WHERE entity_type = 'project'"),
              (Json{{{"applied", 1}}}));
    EXPECT_TRUE(b.rows("SELECT id FROM projects").empty());

    // Pulling the same events again changes nothing.
    const Json b_queue = b.rows("SELECT * FROM sync_events ORDER BY id");
    EXPECT_EQ(b.engine->pull_and_apply().get(), counts(4, 0, 4));
    EXPECT_EQ(b.entities(), b_entities);
    EXPECT_EQ(b.rows("SELECT * FROM sync_events ORDER BY id"), b_queue);

    // B's stored events go back under their own ids, which the service already holds, and A
    // recognises its own events when it pulls.
    EXPECT_EQ(b.engine->push_events().get()["sent"], 4);
    EXPECT_EQ(cloud.events().size(), 4u);
    EXPECT_EQ(a.engine->pull_and_apply().get(), counts(4, 0, 4));

    // B edits the page to version 3 while A still writes version 2: A's change arrives older.
    b.write_page("p1", "edited on b", 3);
    a.write_page("p1", "edited on a", 2);
    a.engine->push_events().get();
    b.engine->push_events().get();
    const Json pulled_by_b = b.engine->pull_and_apply({.since_event_id = 4}).get();
    EXPECT_EQ(pulled_by_b, counts(1, 1, 2));
    EXPECT_EQ(b.rows("SELECT content, version FROM vault_pages"),
              (Json{{{"content", "edited on b"}, {"version", 3}}}));
    const Json conflicts =
        b.rows("SELECT local_version, remote_version, status FROM sync_conflicts");
    EXPECT_EQ(conflicts, (Json{{{"local_version", 3}, {"remote_version", 2}, {"status", "open"}}}));

    // A takes B's newer page: both devices hold the same entities.
    EXPECT_EQ(a.engine->pull_and_apply({.since_event_id = 4}).get(), counts(2, 0, 2));
    EXPECT_EQ(a.entities(), b.entities());
}

}  // namespace
}  // namespace orva::test
