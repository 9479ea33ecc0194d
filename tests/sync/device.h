#pragma once

// One device of the suite for sync tests: a configuration directory of its own with its
// device id, its shared store and a sync engine on a given cloud service.

#include <memory>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/sdk_sync_writers.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "store/sql_rows.h"
#include "tests/support/temp_dir.h"
#include "tests/sync/sync_fixture.h"

namespace orva::test {

class Device {
public:
    Device(const std::string& device_id, const std::string& cloud_url) {
        write_file(dir / "local_bridge_token.json",
                   "{\"local_bridge_token\": \"t\", \"device_id\": \"" + device_id + "\"}");
        store = std::make_shared<SharedStore>(dir.path());
        SyncEngineConfig config;
        config.store = store;
        config.auth = std::make_shared<ORVAAuth>(dir.path());
        config.server_url = cloud_url;
        config.device_id = store->get_or_create_device_id();
        config.writers = sdk_sync_writers();
        config.request_timeout = test_timeout;
        engine = std::make_unique<SyncEngine>(std::move(config));
    }

    Json rows(const std::string& sql) {
        SQLite::Database db = store->connect();
        SQLite::Statement query(db, sql);
        return all_rows(query);
    }

    // The entity tables without their write times, which differ between devices.
    Json entities() {
        return Json{
            {"workflows", rows("SELECT id, name, workflow_json, version, deleted "
                               "FROM workflow_definitions ORDER BY id")},
            {"vaults", rows("SELECT id, name, vault_type, root_path, deleted FROM vaults "
                            "ORDER BY id")},
            {"pages", rows("SELECT id, vault_id, title, rel_path, content, version, deleted "
                           "FROM vault_pages ORDER BY id")}};
    }

    void record(const std::string& type, const std::string& id, const Json& payload,
                std::int64_t version = 1) {
        engine->create_sync_event({type, id, "upsert", payload, version, {}});
    }

    // A page as this device's vault manager writes it locally.
    void write_page(const std::string& id, const std::string& content, std::int64_t version) {
        SQLite::Database db = store->connect();
        SQLite::Statement write(db,
                                "INSERT OR REPLACE INTO vault_pages (id, vault_id, title, "
                                "rel_path, content, version) VALUES (?1, 'v1', 'Page', 'p.md', "
                                "?2, ?3)");
        write.bind(1, id);
        write.bind(2, content);
        write.bind(3, static_cast<int64_t>(version));
        write.exec();
        record("vault_page", id,
               {{"vault_id", "v1"}, {"title", "Page"}, {"rel_path", "p.md"}, {"content", content}},
               version);
    }

    // A page deleted here as the vault manager would: the row marked, the delete recorded.
    void delete_page(const std::string& id, std::int64_t version) {
        SQLite::Database db = store->connect();
        SQLite::Statement write(db,
                                "UPDATE vault_pages SET deleted = 1, version = ?2 WHERE id = ?1");
        write.bind(1, id);
        write.bind(2, static_cast<int64_t>(version));
        write.exec();
        engine->create_sync_event({"vault_page", id, "delete", Json::object(), version, {}});
    }

    TempDir dir;
    std::shared_ptr<SharedStore> store;
    std::unique_ptr<SyncEngine> engine;
};

}  // namespace orva::test
