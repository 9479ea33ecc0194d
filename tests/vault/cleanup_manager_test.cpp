// Backups, deletions, the factory reset and restores, read back as plain files and rows.

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "orva_core/platform.h"
#include "orva_core/timestamp.h"
#include "tests/support/env_guard.h"
#include "tests/support/manual_clock.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"
#include "tests/vault/vault_fixture.h"
#include "vault/backup_folder.h"
#include "vault/backup_name.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

using test::read_file;
using test::write_file;

TEST(BackupSlug, KeepsLettersDigitsAndThreeMarksAndCutsTo80) {
    const std::string long_name = "._" + std::string(90, 'a') + "_.";
    const struct {
        std::string entity_id;
        std::string slug;
    } cases[] = {
        {"C:\\Work\\demo", "C__Work_demo"},     {"/home/ann/my project", "home_ann_my_project"},
        {"-dash-ends-", "-dash-ends-"},         {"..__x.y__..", "x.y"},
        {"Проект/данные ٣", "Проект_данные_٣"}, {long_name, std::string(80, 'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backup_name::slug(c.entity_id), c.slug) << c.entity_id;
    }
}

TEST(BackupSlug, NothingLeftGivesSixteenDigitsOfTheNameBasedId) {
    for (const std::string id : {"/", "", "._/ "}) {
        const std::string slug = backup_name::slug(id);
        EXPECT_TRUE(std::regex_match(slug, std::regex("[0-9a-f]{16}"))) << id << " " << slug;
    }
    // The id of "/" in the URL namespace is 6d1d1d20-3c67-5b6d-...: its first 16 digits.
    EXPECT_EQ(backup_name::slug("/").size(), 16u);
    EXPECT_NE(backup_name::slug("/"), backup_name::slug(""));
}

class CleanupTest : public test::VaultTest {
protected:
    fs::path global_vault() const { return appdata_orva() / "vault" / "global"; }
    fs::path backup_dir() const { return appdata_orva() / "backup"; }

    VaultCleanupManager cleanup() { return manager().cleanup_manager(); }

    VaultCleanupManager cleanup_with_engine() {
        SyncEngineConfig config;
        config.store = manager().store();
        config.server_url = "http://127.0.0.1:9";
        config.device_id = "dev-9";
        engine = std::make_shared<SyncEngine>(config);
        CleanupManagerOptions options;
        options.store = manager().store();
        options.sync_engine = engine;
        options.suite_folder = appdata_orva();
        return VaultCleanupManager(std::move(options));
    }

    std::vector<fs::path> backups() const {
        std::vector<fs::path> found;
        if (fs::exists(backup_dir())) {
            for (const auto& entry : fs::directory_iterator(backup_dir())) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    std::shared_ptr<SyncEngine> engine;
};

TEST_F(CleanupTest, ConstructionMakesTheBackupFolderUnderAppData) {
    write_device_id("\" dev-3 \"");
    const VaultCleanupManager manager = cleanup();
    EXPECT_TRUE(fs::is_directory(backup_dir()));
    EXPECT_EQ(manager.backup_dir(), backup_dir());
    EXPECT_EQ(manager.device_id(), "dev-3");
    EXPECT_EQ(manager.module_id(), "orva_homebase");
    EXPECT_EQ(manager.user_id(), "local");
    EXPECT_EQ(manager.sync_engine(), nullptr);
}

TEST_F(CleanupTest, TheFactoryAttachesAnEngineOnlyWithAuthAndAServer) {
    // The factory resolves the process's paths, the suite's folder from APPDATA.
    test::EnvGuard appdata("APPDATA", paths::utf8(temp / "appdata"));
    EXPECT_EQ(get_cleanup_manager({config_dir(), nullptr, "http://127.0.0.1:9"}).sync_engine(),
              nullptr);
    const auto auth = std::make_shared<const ORVAAuth>(config_dir());
    EXPECT_EQ(get_cleanup_manager({config_dir(), auth, ""}).sync_engine(), nullptr);
    const VaultCleanupManager attached = get_cleanup_manager({config_dir(), auth, "http://h/"});
    ASSERT_NE(attached.sync_engine(), nullptr);
    EXPECT_EQ(attached.sync_engine()->server_url(), "http://h");
    EXPECT_EQ(attached.sync_engine()->device_id(), "unknown-device");
}

TEST_F(CleanupTest, BackupFoldersAreNamedByScopeSlugAndSecondAndNeverShared) {
    VaultCleanupManager manager = cleanup();
    test::ManualClock time;
    const Clock clock = time.clock();
    const fs::path named =
        _create_backup_dir(manager.backup_dir(), "project_local_delete", "C:\\Work\\demo", clock);
    EXPECT_EQ(named.parent_path(), backup_dir());
    EXPECT_TRUE(std::regex_match(paths::utf8(named.filename()),
                                 std::regex("project_local_delete_C__Work_demo_\\d{8}_\\d{6}")));
    EXPECT_TRUE(std::regex_match(
        paths::utf8(_create_backup_dir(manager.backup_dir(), "global_vault", {}, clock).filename()),
        std::regex("global_vault_\\d{8}_\\d{6}")));

    // Two backups within one second: the second gets a suffix, the first stays as it was.
    const fs::path first =
        _create_backup_dir(manager.backup_dir(), "project_local_delete", "p", clock);
    _write_manifest(first, "project_local_delete", "p", manager.device_id(), manager.module_id(),
                    clock);
    const std::string manifest = read_file(first / "manifest.json");
    time.advance(std::chrono::milliseconds(900));
    const fs::path again =
        _create_backup_dir(manager.backup_dir(), "project_local_delete", "p", clock);
    EXPECT_EQ(paths::utf8(again), paths::utf8(first) + "_2");
    EXPECT_TRUE(fs::is_empty(again));
    EXPECT_EQ(read_file(first / "manifest.json"), manifest);
    EXPECT_EQ(
        paths::utf8(_create_backup_dir(manager.backup_dir(), "project_local_delete", "p", clock)),
        paths::utf8(first) + "_3");
    // The next second names a folder of its own.
    time.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(first, backup_dir() / "project_local_delete_p_20260301_093000");
    EXPECT_EQ(_create_backup_dir(manager.backup_dir(), "project_local_delete", "p", clock),
              backup_dir() / "project_local_delete_p_20260301_093001");
}

TEST_F(CleanupTest, TheManifestNamesTheBackupInItsOwnOrder) {
    write_device_id("\"dev-4\"");
    VaultCleanupManager manager = cleanup();
    test::ManualClock time;
    const fs::path folder =
        _create_backup_dir(manager.backup_dir(), "global_vault", {}, time.clock());
    _write_manifest(folder, "global_vault", std::nullopt, manager.device_id(), manager.module_id(),
                    time.clock());
    const std::string text = read_file(folder / "manifest.json");
    const std::string start = on_disk("{\n  \"backup_id\": ");
    EXPECT_EQ(text.substr(0, start.size()), start);
    const Json manifest = Json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : manifest.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"backup_id", "scope", "entity_id", "created_at",
                                              "created_device_id", "created_module_id"}));
    EXPECT_EQ(manifest["scope"], "global_vault");
    EXPECT_EQ(manifest["entity_id"], nullptr);
    EXPECT_EQ(manifest["created_at"], "2026-03-01T09:30:00");
    EXPECT_EQ(manifest["created_device_id"], "dev-4");
    EXPECT_EQ(manifest["created_module_id"], "orva_homebase");
    EXPECT_EQ(manifest["backup_id"].get<std::string>().size(), 36u);
}

TEST_F(CleanupTest, TheGlobalBackupHoldsTheVaultAndAWorkingCopyOfTheDatabase) {
    write_file(global_vault() / "wiki" / "page.md", "global page");
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(5);
    orva::test::set_modified(global_vault() / "wiki" / "page.md", old_time);
    manager().init_project(project_text());

    const fs::path backup = cleanup().backup_global_vault();
    EXPECT_EQ(read_file(backup / "vault_global" / "wiki" / "page.md"), "global page");
    EXPECT_EQ(orva::test::modified(backup / "vault_global" / "wiki" / "page.md"), old_time);
    EXPECT_TRUE(fs::is_regular_file(backup / "manifest.json"));
    EXPECT_FALSE(fs::exists(backup / "orva_shared.db-journal"));
    SQLite::Database copy(paths::utf8(backup / "orva_shared.db"), SQLite::OPEN_READONLY);
    EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(copy.execAndGet("SELECT count(*) FROM vaults").getInt(), 1);
}

TEST_F(CleanupTest, TheDatabaseCopyWaitsForAWriterAndHoldsOnlyCommittedRows) {
    manager().init_project(project_text());
    exec(
        "CREATE TABLE filler (tag TEXT, data BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO filler SELECT 'committed', zeroblob(3000) FROM n");
    std::atomic<bool> writing{false};
    std::thread writer([&] {
        SQLite::Database db(db_path().string(), SQLite::OPEN_READWRITE);
        // A tiny page cache makes the open transaction spill its changed pages into the
        // database file itself, as a large write does: a plain copy of the file now would hold
        // changes that are never committed.
        db.exec("PRAGMA cache_size = 2");
        db.exec("BEGIN EXCLUSIVE");
        db.exec("UPDATE filler SET tag = 'uncommitted', data = randomblob(3000)");
        writing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        db.exec("ROLLBACK");
    });
    while (!writing) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const fs::path backup = cleanup().backup_global_vault();
    writer.join();

    SQLite::Database copy(paths::utf8(backup / "orva_shared.db"), SQLite::OPEN_READONLY);
    EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(copy.execAndGet("SELECT count(*) FROM filler WHERE tag = 'committed'").getInt(), 300);
    EXPECT_EQ(copy.execAndGet("SELECT count(*) FROM vaults").getInt(), 1);
}

TEST_F(CleanupTest, DeletingAProjectVaultBacksItUpThenRemovesItThenQueuesTheEvent) {
    manager().init_project(project_text());
    write_file(project_vault() / "wiki" / "mine.md", "my notes");
    VaultCleanupManager manager = cleanup_with_engine();

    const Json result = manager.delete_local_project(project_text());
    EXPECT_EQ(result["status"], "ok");
    const fs::path backup = paths::from_utf8(result["backup_path"].get<std::string>());
    EXPECT_EQ(read_file(backup / "vault_project" / "wiki" / "mine.md"), "my notes");
    EXPECT_TRUE(fs::is_regular_file(backup / "vault_project" / ".obsidian" / "app.json"));
    const Json manifest = Json::parse(read_file(backup / "manifest.json"));
    EXPECT_EQ(manifest["scope"], "project_local_delete");
    EXPECT_EQ(manifest["entity_id"], project_text());
    EXPECT_FALSE(fs::exists(project_vault()));
    EXPECT_TRUE(fs::is_directory(project() / ".orva"));
    EXPECT_EQ(rows("SELECT deleted FROM vaults")[0]["deleted"], 0);  // the row stays as it is

    const Json events = sync_events("project");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event_id"].get<std::string>().size(), 32u);
    EXPECT_EQ(events[0]["event_type"], "delete");
    EXPECT_EQ(events[0]["entity_id"], project_text());
    EXPECT_EQ(Json::parse(events[0]["payload_json"].get<std::string>()),
              Json({{"delete_scope", "local_only"}, {"project_root_path", project_text()}}));

    // The all-devices deletion of the same folder is news of its own for the other devices.
    const Json all = manager.delete_all_devices_project(project_text());
    EXPECT_NE(all["backup_path"], result["backup_path"]);
    EXPECT_EQ(Json::parse(read_file(paths::from_utf8(all["backup_path"].get<std::string>()) /
                                    "manifest.json"))["scope"],
              "project_all_devices_delete");
    EXPECT_EQ(sync_events("project").size(), 2u);
}

TEST_F(CleanupTest, EveryDeletionIsAnEventOfItsOwnNamingTheResolvedFolder) {
    const std::string resolved = paths::utf8(fs::canonical(project()));
    const fs::path previous_cwd = fs::current_path();
    fs::current_path(project());
    const struct {
        const char* name;
        std::string typed;
        bool all_devices;
    } cases[] = {
        {"local_as_dot", ".", false},
        {"all_with_trailing_slash", project_text() + "/", true},
        {"local_again_after_the_vault_came_back", project_text() + "/./", false},
        {"all_again", "../demo", true},
    };
    VaultCleanupManager deleter = cleanup_with_engine();
    std::set<std::string> event_ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager().init_project(project_text());
        c.all_devices ? deleter.delete_all_devices_project(c.typed)
                      : deleter.delete_local_project(c.typed);
        const Json events = sync_events("project");
        ASSERT_EQ(events.size(), event_ids.size() + 1);
        const Json& event = events.back();
        event_ids.insert(event["event_id"].get<std::string>());
        EXPECT_EQ(event["entity_id"], resolved);
        const Json payload = Json::parse(event["payload_json"].get<std::string>());
        EXPECT_EQ(payload["project_root_path"], resolved);
        EXPECT_EQ(payload["delete_scope"], c.all_devices ? "all_devices" : "local_only");
    }
    fs::current_path(previous_cwd);
    EXPECT_EQ(event_ids.size(), std::size(cases));
}

TEST_F(CleanupTest, ADeletionRefusesAFolderItCannotNameBeforeRemovingAnything) {
    manager().init_project(project_text());
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"empty", ""},
        {"not_utf8", project_text() + "\xff"},
    };
    // Where a folder's name is bytes, a real folder of that name, which must be left alone;
    // Windows names folders in UTF-16, which cannot hold such a name.
    const bool odd_folder_made = !platform::is_windows;
    const fs::path odd(project_text() + "\xff");
    if (odd_folder_made) {
        fs::create_directories(odd / ".orva" / "vault" / "wiki");
    }
    VaultCleanupManager manager = cleanup_with_engine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_ANY_THROW(manager.delete_local_project(c.folder));
        EXPECT_ANY_THROW(manager.delete_all_devices_project(c.folder));
    }
    EXPECT_TRUE(!odd_folder_made || fs::is_directory(odd / ".orva" / "vault" / "wiki"));
    EXPECT_TRUE(fs::is_directory(project_vault() / "wiki"));
    EXPECT_TRUE(backups().empty());
    EXPECT_TRUE(sync_events("project").empty());
}

TEST_F(CleanupTest, AllDevicesDeletionNamesItsBackupInTheEvent) {
    const Json result = cleanup_with_engine().delete_all_devices_project(project_text());
    const fs::path backup = paths::from_utf8(result["backup_path"].get<std::string>());
    EXPECT_TRUE(fs::is_regular_file(backup / "manifest.json"));  // a backup even without a vault
    EXPECT_FALSE(fs::exists(backup / "vault_project"));
    const Json events = sync_events("project");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Json::parse(events[0]["payload_json"].get<std::string>()),
              Json({{"delete_scope", "all_devices"},
                    {"project_root_path", project_text()},
                    {"backup_path", result["backup_path"]}}));
}

TEST_F(CleanupTest, TheVaultManagersCleanupManagerQueuesNothing) {
    manager().init_project(project_text());
    cleanup().delete_local_project(project_text());
    EXPECT_FALSE(fs::exists(project_vault()));
    EXPECT_EQ(sync_events("project").size(), 0u);
}

TEST_F(CleanupTest, AVaultThatALinkPutsOutsideTheProjectIsNeitherBackedUpNorRemoved) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    const fs::path elsewhere = temp / "elsewhere";
    write_file(elsewhere / "vault" / "keep.md", "not the project's");
    fs::create_directory_symlink(elsewhere, project() / ".orva");

    EXPECT_THROW(cleanup_with_engine().delete_local_project(project_text()), std::runtime_error);
    EXPECT_EQ(read_file(elsewhere / "vault" / "keep.md"), "not the project's");
    EXPECT_TRUE(backups().empty());
    EXPECT_EQ(sync_events("project").size(), 0u);
}

TEST_F(CleanupTest, ALinkInsideTheVaultIsRemovedItselfNotWhatItNames) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    manager().init_project(project_text());
    const fs::path outside = temp / "outside";
    write_file(outside / "precious.md", "outside the vault");
    fs::create_directory_symlink(outside, project_vault() / "wiki" / "external");

    const Json result = cleanup().delete_local_project(project_text());
    EXPECT_FALSE(fs::exists(project_vault()));
    EXPECT_EQ(read_file(outside / "precious.md"), "outside the vault");
    const fs::path kept = paths::from_utf8(result["backup_path"].get<std::string>()) /
                          "vault_project" / "wiki" / "external";
    EXPECT_TRUE(fs::is_symlink(kept));  // backed up as the link it was
}

TEST_F(CleanupTest, AFactoryResetBacksUpThenRemovesTheDatabaseAndTheGlobalVault) {
    manager().init_project(project_text());
    write_file(global_vault() / "wiki" / "page.md", "global page");
    write_file(config_dir() / "sdk_config.json", "{}");

    const Json result = cleanup().factory_reset_local();
    EXPECT_EQ(result["status"], "ok");
    EXPECT_EQ(result["not_removed"], Json::array());
    const fs::path backup = paths::from_utf8(result["backup_path"].get<std::string>());
    EXPECT_EQ(read_file(backup / "vault_global" / "wiki" / "page.md"), "global page");
    EXPECT_TRUE(fs::is_regular_file(backup / "orva_shared.db"));
    EXPECT_FALSE(fs::exists(db_path()));
    EXPECT_FALSE(fs::exists(global_vault()));
    EXPECT_TRUE(fs::exists(project_vault() / "wiki" / "index.md"));  // project vaults stay
    EXPECT_TRUE(fs::exists(config_dir() / "sdk_config.json"));
}

TEST_F(CleanupTest, AFactoryResetListsWhatItCouldNotRemove) {
    if (!test::permission_bits_bind_this_user()) {
        GTEST_SKIP() << test::permission_bits_do_not_bind;
    }
    write_file(global_vault() / "locked" / "stuck.md", "stays");
    write_file(global_vault() / "free.md", "goes");
    fs::permissions(global_vault() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const Json result = cleanup().factory_reset_local();
    fs::permissions(global_vault() / "locked", fs::perms::owner_all);

    EXPECT_EQ(result["status"], "ok");
    EXPECT_EQ(result["not_removed"],
              Json::array({paths::utf8(global_vault() / "locked" / "stuck.md")}));
    EXPECT_FALSE(fs::exists(global_vault() / "free.md"));
    EXPECT_FALSE(fs::exists(db_path()));
}

TEST_F(CleanupTest, RestoreRefusesWhatItCannotPutBack) {
    VaultCleanupManager manager = cleanup();
    const fs::path folder = temp / "backup_copy";
    fs::create_directories(folder);
    EXPECT_EQ(manager.restore_from_backup(folder),
              Json({{"status", "error"}, {"message", "manifest.json not found"}}));

    const struct {
        const char* manifest;
        const char* message;
    } cases[] = {
        {R"({"scope": "project_local_delete"})", "unsupported scope: project_local_delete"},
        {R"({"scope": null})", "unsupported scope: "},
        {R"({})", "unsupported scope: "},
        {R"({"scope": 7})", "unsupported scope: 7"},
    };
    for (const auto& c : cases) {
        write_file(folder / "manifest.json", c.manifest);
        EXPECT_EQ(manager.restore_from_backup(folder),
                  Json({{"status", "error"}, {"message", c.message}}))
            << c.manifest;
    }
    for (const char* broken : {"not json", "[1, 2]"}) {
        write_file(folder / "manifest.json", broken);
        EXPECT_THROW(manager.restore_from_backup(folder), std::runtime_error) << broken;
    }
}

TEST_F(CleanupTest, RestoringAnEmptyGlobalBackupChangesNothing) {
    write_file(global_vault() / "a.md", "live");
    const fs::path folder = temp / "empty_backup";
    write_file(folder / "manifest.json", R"({"scope": "global_vault"})");
    EXPECT_EQ(cleanup().restore_from_backup(folder), Json({{"status", "ok"}}));
    EXPECT_EQ(read_file(global_vault() / "a.md"), "live");
}

TEST_F(CleanupTest, RestoreMergesTheVaultBackAndReplacesTheDatabase) {
    manager().init_project(project_text());
    write_file(global_vault() / "wiki" / "kept.md", "backed up");
    write_file(global_vault() / "wiki" / "lost.md", "backed up too");
    VaultCleanupManager manager = cleanup();
    const fs::path backup = manager.backup_global_vault();

    write_file(global_vault() / "wiki" / "kept.md", "changed later");
    fs::remove(global_vault() / "wiki" / "lost.md");
    write_file(global_vault() / "wiki" / "new.md", "written later");
    get_shared_store(config_dir())->register_project("/later/project");

    const Json restored = manager.restore_from_backup(backup);
    EXPECT_EQ(restored["status"], "ok");
    EXPECT_TRUE(restored.contains("pre_restore_path"));  // the live database, kept
    EXPECT_EQ(read_file(global_vault() / "wiki" / "kept.md"), "backed up");
    EXPECT_EQ(read_file(global_vault() / "wiki" / "lost.md"), "backed up too");
    EXPECT_EQ(read_file(global_vault() / "wiki" / "new.md"), "written later");
    EXPECT_EQ(rows("SELECT * FROM projects").size(), 0u);
    EXPECT_EQ(rows("SELECT * FROM vaults").size(), 1u);
}

TEST_F(CleanupTest, RestoreAfterAResetBringsTheDatabaseBack) {
    manager().init_project(project_text());
    VaultCleanupManager manager = cleanup();
    const Json reset = manager.factory_reset_local();
    ASSERT_FALSE(fs::exists(db_path()));
    manager.restore_from_backup(paths::from_utf8(reset["backup_path"].get<std::string>()));
    EXPECT_EQ(rows("SELECT * FROM vaults").size(), 1u);
}

TEST_F(CleanupTest, RestoreNeverWritesThroughALinkThatLeadsOutOfTheLiveVault) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    write_file(global_vault() / "wiki" / "page.md", "backed up");
    VaultCleanupManager manager = cleanup();
    const fs::path backup = manager.backup_global_vault();
    const fs::path outside = temp / "outside";
    fs::create_directories(outside);
    fs::remove_all(global_vault() / "wiki");
    fs::create_directory_symlink(outside, global_vault() / "wiki");

    try {
        manager.restore_from_backup(backup);
    } catch (const std::runtime_error&) {
        // refusing is one sound answer; writing outside is not
    }
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(CleanupTest, TheCleanupManagersHotPageIsAClearedCacheAndNoRecord) {
    manager().init_project(project_text());
    manager().update_hot(project_vault(), "summary");
    fs::remove_all(project_vault() / "wiki");

    EXPECT_TRUE(cleanup().cleanup_hot_cache(project_vault()));
    const std::string text = read_file(project_vault() / "wiki" / "hot.md");
    EXPECT_TRUE(text.starts_with(on_disk("---\nupdated: "))) << text;
    EXPECT_TRUE(text.ends_with(on_disk("\n---\n\n# Hot Cache\n\n*Cache cleared*\n"))) << text;
    EXPECT_EQ(rows("SELECT version FROM vault_pages")[0]["version"], 1);
}

TEST_F(CleanupTest, TheHotPageIsStampedFromTheStoresClock) {
    const test::ManualClock time;
    StoreOptions store_options;
    store_options.clock = time.clock();
    CleanupManagerOptions options;
    options.store = std::make_shared<SharedStore>(config_dir(), store_options);
    options.suite_folder = appdata_orva();
    fs::create_directories(project_vault());

    EXPECT_TRUE(VaultCleanupManager(std::move(options)).cleanup_hot_cache(project_vault()));
    EXPECT_EQ(
        read_file(project_vault() / "wiki" / "hot.md"),
        on_disk("---\nupdated: 2026-03-01T09:30:00\n---\n\n# Hot Cache\n\n*Cache cleared*\n"));
}

}  // namespace
}  // namespace orva
