// Event ids, the recording of local changes and the authorisation header.

#include <gtest/gtest.h>

#include "sync/sync_headers.h"
#include "tests/sync/sync_fixture.h"

namespace orva::test {
namespace {

using EventIdentityTest = SyncFixture;

// The fixed results pin the hashed text byte for byte: a change in field order, separators or
// encoding would alter them. The cases include non-ASCII ids and a negative version. Thirty-two
// hex digits are 16 bytes, half of the digest.
TEST_F(EventIdentityTest, EventIdsAreTheFirst32DigitsOfTheSha256OfTheChange) {
    struct Case {
        const char* type;
        const char* id;
        const char* operation;
        std::int64_t version;
        const char* device;
        const char* expected;  // from an independent SHA-256 implementation
    };
    const Case cases[] = {
        {"vault_page", "p1", "upsert", 3, "dev-A", "a94ee9f7bc2ddd1056720b9fcf326ded"},
        {"workflow_definition", "wf-\xc3\xa9", "delete", -2, "device \xc3\xbc",
         "4b43589733ceafb6eae09a11f30ba2ab"},
        {"project", "x", "upsert", 1, "unknown-device", "b8c90c88ebf7fed9f2380642c134db38"},
    };
    for (const Case& c : cases) {
        SyncEngineConfig config;
        config.store = shared_store();
        config.device_id = c.device;
        const SyncEngine engine(config);
        EXPECT_EQ(engine.generate_event_id(c.type, c.id, c.operation, c.version), c.expected)
            << c.type;
    }
}

// The id is derived from type, entity, operation, version and device but not from the payload. The
// second call therefore returns the same id, and the row already queued is left as it was.
TEST_F(EventIdentityTest, RecordingOneChangeTwiceKeepsTheFirstPayload) {
    const SyncEngine sync = engine();
    CreateSyncEventInput change{"vault_page", "p1", "upsert", Json{{"title", "first"}}, 3, {}};
    const std::string first = sync.create_sync_event(change);
    change.payload = Json{{"title", "second"}};
    EXPECT_EQ(sync.create_sync_event(change), first);

    const Json rows = queue();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["event_id"], first);
    EXPECT_EQ(rows[0]["payload_json"], "{\"title\": \"first\"}");
    EXPECT_EQ(rows[0]["user_id"], "local");
    EXPECT_EQ(rows[0]["event_type"], "upsert");
    EXPECT_EQ(rows[0]["entity_version"], 3);
    EXPECT_EQ(rows[0]["source_device_id"], "dev-A");
    EXPECT_TRUE(rows[0]["parent_event_id"].is_null());
    EXPECT_EQ(rows[0]["pushed"], 0);

    // Another version is another change, and carries its parent.
    change.version = 4;
    change.parent_event_id = first;
    const std::string second = sync.create_sync_event(change);
    EXPECT_NE(second, first);
    // Index 1 relies on the queue listing events in the order they were recorded.
    EXPECT_EQ(queue()[1]["parent_event_id"], first);
}

TEST_F(EventIdentityTest, TheHeaderCarriesOnlyAUsableToken) {
    struct Case {
        const char* name;
        const char* auth_tokens;  // nullptr: no file
        bool expect_header;
    };
    // Only the plain token yields a header. The last case is valid JSON but an array where an
    // object is expected; the failed lookup must end in no header, not in an exception.
    const Case cases[] = {
        {"no token files", nullptr, false},
        {"a token", "{\"access_token\": \"tok-1\"}", true},
        {"an empty token", "{\"access_token\": \"\"}", false},
        {"a local placeholder", "{\"access_token\": \"local-abc\"}", false},
        {"token data that makes the lookup fail", "[1, 2]", false},
    };
    for (const Case& c : cases) {
        // Clears the file of the previous case, which would otherwise still be there for a case
        // without one. Removing a file that does not exist is not an error.
        std::filesystem::remove(dir / "auth_tokens.json");
        if (c.auth_tokens != nullptr) {
            write_file(dir / "auth_tokens.json", c.auth_tokens);
        }
        const http::Headers headers = _headers(engine());
        if (c.expect_header) {
            EXPECT_EQ(headers, (http::Headers{{"Authorization", "Bearer tok-1"}})) << c.name;
        } else {
            EXPECT_TRUE(headers.empty()) << c.name;
        }
    }
    // An engine configured without an auth object must also give no headers instead of using a
    // null pointer.
    SyncEngineConfig without_auth;
    without_auth.store = shared_store();
    EXPECT_TRUE(_headers(SyncEngine(without_auth)).empty());
}

// A default configuration has a null store, and the constructor refuses it at once, before any
// call could need the store.
TEST_F(EventIdentityTest, AnEngineNeedsAStore) {
    EXPECT_THROW(SyncEngine(SyncEngineConfig{}), std::invalid_argument);
}

// Both slashes at the end go, not just one, while the pair after "http:" stays.
TEST_F(EventIdentityTest, TheServerUrlLosesItsTrailingSlashes) {
    EXPECT_EQ(engine_for("http://127.0.0.1:9//").server_url(), "http://127.0.0.1:9");
}

}  // namespace
}  // namespace orva::test
