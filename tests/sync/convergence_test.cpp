// Devices that change the same entities meet through one cloud service and end with the same
// rows: equal versions with different content, deletions, and the order of the push.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sync/cloud_service.h"
#include "tests/sync/device.h"

namespace orva::test {
namespace {

// Leaves out write times and device columns, which may differ between devices, and sorts by id so
// that two devices' results can be compared directly.
Json pages_of(Device& device) {
    return device.rows("SELECT id, content, version, deleted FROM vault_pages ORDER BY id");
}

// Oldest conflict first, with the id to settle equal times, so index 0 is the first conflict the
// device recorded.
Json conflicts_of(Device& device) {
    return device.rows(
        "SELECT entity_id, local_version, remote_version, remote_payload_json, conflict_type "
        "FROM sync_conflicts ORDER BY created_at, id");
}

// A and B make rival edits at version 2 from a shared version 1, while C only listens. The service
// ends up with the first write, A's edit and B's edit, in that order, and each device must settle
// the tie alone and reach the same row.
TEST(ConvergenceTest, EqualVersionsWithDifferentContentEndTheSameOnEveryDevice) {
    CloudService cloud;
    Device a("dev-A", cloud.base_url());
    Device b("dev-B", cloud.base_url());
    Device c("dev-C", cloud.base_url());
    a.write_page("p1", "first", 1);
    a.engine->push_events().get();
    b.engine->pull_and_apply().get();

    // Both edit the page to version 2 before either hears of the other's edit.
    a.write_page("p1", "edit on a", 2);
    b.write_page("p1", "edit on b", 2);
    a.engine->push_events().get();
    b.engine->push_events().get();
    // A meets B's edit with its own already in place, and B meets A's. C receives both version 2
    // edits in this one pull, so it too expects exactly one conflict.
    for (Device* device : {&a, &b, &c}) {
        device->engine->pull_and_apply().get();
    }

    // The greater device id wins on every device, and the two that met both changes say so.
    const Json expected = {
        {{"id", "p1"}, {"content", "edit on b"}, {"version", 2}, {"deleted", 0}}};
    for (Device* device : {&a, &b, &c}) {
        EXPECT_EQ(pages_of(*device), expected) << device->engine->device_id();
        EXPECT_EQ(device->rows("SELECT COUNT(*) AS n FROM sync_conflicts")[0]["n"], 1)
            << device->engine->device_id();
    }
    const Json on_a = conflicts_of(a)[0];
    EXPECT_EQ(on_a["local_version"], 2);
    EXPECT_EQ(on_a["remote_version"], 2);
    EXPECT_EQ(on_a["conflict_type"], "modify_modify");
    EXPECT_NE(on_a["remote_payload_json"].get<std::string>().find("edit on b"), std::string::npos);
    // B's own edit won, yet its conflict row holds A's text: the row keeps the payload that came
    // in, whether that payload wins or loses.
    EXPECT_NE(conflicts_of(b)[0]["remote_payload_json"].get<std::string>().find("edit on a"),
              std::string::npos);

    // Pushing and pulling again changes no row.
    for (Device* device : {&a, &b, &c}) {
        device->engine->push_events().get();
    }
    for (Device* device : {&a, &b, &c}) {
        device->engine->pull_and_apply().get();
        EXPECT_EQ(pages_of(*device), expected) << device->engine->device_id();
    }
}

// Each case sends dev-M a second version 3 event for a page it already holds at version 3, varying
// only the sender, the content or the member order. The expected result shows whether that counts
// as a conflict and whose content stays.
TEST(ConvergenceTest, AtTheLocalVersionOnlyADifferentChangeOfAnotherDeviceIsAConflict) {
    struct Case {
        const char* name;
        std::string source_device;
        std::string content;
        bool conflict;
        const char* kept;
        bool reordered = false;  // the payload's members in reverse order
    };
    // Equal content is no conflict, whatever its member order, and a new change from dev-M itself
    // simply replaces the old one. Otherwise the device ids are compared as text: "dev-0" sorts
    // before "dev-M" and loses, "dev-Z" sorts after it and wins, and an empty id sorts before
    // everything and loses.
    const Case cases[] = {
        {"the same content again", "dev-0", "mine", false, "mine"},
        {"the same content in another order", "dev-0", "mine", false, "mine", true},
        {"a later change of the same device", "dev-M", "theirs", false, "theirs"},
        {"a device with a smaller id", "dev-0", "theirs", true, "mine"},
        {"a device with a greater id", "dev-Z", "theirs", true, "theirs"},
        {"a device without an id", "", "theirs", true, "mine"},
    };
    for (const Case& c : cases) {
        CloudService cloud;
        Device m("dev-M", cloud.base_url());
        m.write_page("p1", "mine", 3);
        m.engine->push_events().get();
        // The rival starts as a copy of the event dev-M pushed, so entity id, version and the
        // remaining payload fields match without being spelled out again.
        Json event = cloud.events()[0];
        // The id has to change, because the service drops an event whose id it already keeps.
        event["event_id"] = std::string("other-") + c.name;
        event["source_device_id"] = c.source_device;
        Json payload = json_text::parse(event["payload_json"].get<std::string>());
        payload["content"] = c.content;
        if (c.reordered) {
            Json backwards = Json::object();
            std::vector<std::string> keys;
            for (const auto& item : payload.items()) {
                keys.push_back(item.key());
            }
            // Members are added from last to first, so vault_id, title, rel_path, content becomes
            // content, rel_path, title, vault_id. The comparison must look at values rather than
            // at the stored text.
            for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
                backwards[*key] = payload[*key];
            }
            payload = backwards;
        }
        event["payload_json"] = json_text::column_text(payload);
        cloud.add_event(event);

        const Json result = m.engine->pull_and_apply().get();
        // The pull also brings back dev-M's own event, which must not be counted as a conflict.
        EXPECT_EQ(result["conflicts"], c.conflict ? 1 : 0) << c.name;
        EXPECT_EQ(m.rows("SELECT content FROM vault_pages")[0]["content"], c.kept) << c.name;
        EXPECT_EQ(m.rows("SELECT COUNT(*) AS n FROM sync_conflicts")[0]["n"], c.conflict ? 1 : 0)
            << c.name;
    }
}

TEST(ConvergenceTest, ADeletionKeepsItsVersionAgainstOlderChangesArrivingLater) {
    CloudService cloud;
    Device a("dev-A", cloud.base_url());
    Device b("dev-B", cloud.base_url());
    Device c("dev-C", cloud.base_url());
    Device d("dev-D", cloud.base_url());
    // [upsert v1 from A, delete v5 from B, upsert v4 from C], in that order on the service.
    a.write_page("p1", "first", 1);
    a.engine->push_events().get();
    b.engine->pull_and_apply().get();
    b.delete_page("p1", 5);
    b.engine->push_events().get();
    // C has not pulled, so it writes version 4 knowing neither the page's first version nor its
    // deletion.
    c.write_page("p1", "late edit", 4);
    c.engine->push_events().get();

    // A and D apply the delete and then meet version 4, while B already holds version 5 from its
    // own delete. C holds version 4 and gives way to the delete, since 5 is greater.
    for (Device* device : {&a, &b, &c, &d}) {
        device->engine->pull_and_apply().get();
        const Json page = device->rows("SELECT version, deleted FROM vault_pages WHERE id = 'p1'");
        EXPECT_EQ(page, (Json{{{"version", 5}, {"deleted", 1}}})) << device->engine->device_id();
        const Json refused =
            device->rows("SELECT local_version FROM sync_conflicts WHERE remote_version = 4");
        // C made the late edit itself; the others refuse it against the delete's version.
        EXPECT_EQ(refused.size(), device == &c ? 0u : 1u) << device->engine->device_id();
        if (!refused.empty()) {
            EXPECT_EQ(refused[0]["local_version"], 5);
        }
    }

    // A newer change brings the page back everywhere.
    a.write_page("p1", "back again", 6);
    a.engine->push_events().get();
    for (Device* device : {&b, &c, &d}) {
        device->engine->pull_and_apply().get();
        EXPECT_EQ(pages_of(*device), pages_of(a)) << device->engine->device_id();
    }
    // The loop only shows that the others match A, so A's own row is checked as well to prove that
    // the page is live again.
    EXPECT_EQ(pages_of(a)[0]["deleted"], 0);
}

TEST(ConvergenceTest, ADeletedVaultOrMissingRowStaysDeleted) {
    CloudService cloud;
    Device a("dev-A", cloud.base_url());
    Device b("dev-B", cloud.base_url());
    // This only records an event; A's own vaults table is not written. B gets its row from the
    // pull.
    a.record("vault", "v1", {{"name", "Notes"}});
    a.engine->push_events().get();
    b.engine->pull_and_apply().get();
    // A vault keeps no version of its own: its delete's version is kept with its tombstone.
    a.engine->create_sync_event({"vault", "v1", "delete", Json::object(), 3, {}});
    // A page that B never had is deleted before an older edit of it arrives.
    a.engine->create_sync_event({"vault_page", "p9", "delete", Json::object(), 5, {}});
    a.engine->push_events().get();
    // This event names no version at all, and it must still lose to the delete recorded at version
    // 3.
    cloud.add_event({{"event_id", "late-vault"},
                     {"entity_type", "vault"},
                     {"entity_id", "v1"},
                     {"payload_json", "{\"name\": \"Renamed\"}"},
                     {"source_device_id", "dev-C"}});
    // The type is the plural "vault_pages" while the delete used "vault_page". Both must lead to
    // the same tombstone, or version 4 would not be refused against 5.
    cloud.add_event({{"event_id", "late-page"},
                     {"entity_type", "vault_pages"},
                     {"entity_id", "p9"},
                     {"entity_version", 4},
                     {"source_device_id", "dev-C"}});

    // Position 1 skips the vault's first upsert, which B already has. Of the four events left, the
    // two deletes are applied and the two late edits are conflicts.
    EXPECT_EQ(b.engine->pull_and_apply({.since_event_id = 1}).get(),
              (Json{{"status", "ok"}, {"applied", 2}, {"conflicts", 2}, {"total", 4}}));
    EXPECT_EQ(b.rows("SELECT name, deleted FROM vaults"),
              (Json{{{"name", "Notes"}, {"deleted", 1}}}));
    // The delete of p9 counts as applied although there was no row to mark; its tombstone alone
    // keeps the late edit from creating one.
    EXPECT_TRUE(b.rows("SELECT id FROM vault_pages").empty());
    EXPECT_EQ(
        b.rows("SELECT entity_type, entity_id, deleted_device_id FROM tombstones "
               "ORDER BY entity_id"),
        (Json{{{"entity_type", "vault_page"}, {"entity_id", "p9"}, {"deleted_device_id", "dev-A"}},
              {{"entity_type", "vault"}, {"entity_id", "v1"}, {"deleted_device_id", "dev-A"}}}));
}

TEST(ConvergenceTest, LocalChangesGoOutBeforeThePulledEventsThatGoBack) {
    CloudService cloud;
    Device a("dev-A", cloud.base_url());
    Device b("dev-B", cloud.base_url());
    for (int i = 0; i < 150; ++i) {
        b.record("project", "proj-" + std::to_string(i), Json::object());
    }
    // A limit of -1 lifts the default of 100, so all 150 events go out in one call.
    b.engine->push_events(-1).get();
    ASSERT_EQ(a.engine->pull_and_apply().get()["applied"], 150);
    a.record("vault_page", "mine", {{"title", "Made here"}});

    // A now has 151 events to send: its own and the 150 it pulled. The default limit takes "mine"
    // and proj-0 to proj-98, which leaves proj-99 to proj-149, 51 events, for the next call.
    EXPECT_EQ(a.engine->push_events().get(),
              (Json{{"status", "ok"}, {"sent", 100}, {"total", 100}}));
    const auto pushes = cloud.pushes();
    // Each event travels in a request of its own, so B's pushes fill indexes 0 to 149 and A's
    // first one is at 150.
    const Json first_of_a = pushes.at(150).body["events"][0];
    EXPECT_EQ(first_of_a["entity_id"], "mine");
    EXPECT_EQ(pushes.at(151).body["events"][0]["entity_id"], "proj-0");
    // The pulled events still go back, in their order, on the next pushes.
    EXPECT_EQ(a.engine->push_events().get()["sent"], 51);
    EXPECT_EQ(cloud.pushes().back().body["events"][0]["entity_id"], "proj-149");
}

}  // namespace
}  // namespace orva::test
