// Laying out and registering vaults, read back as plain files and plain rows.

#include <cctype>
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/unicode.h"
#include "orva_core/uuid.h"
#include "store/project_uid.h"
#include "tests/support/env_guard.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"
#include "tests/vault/vault_fixture.h"
#include "vault/vault_identity.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

using test::read_file;
using test::write_file;

// Lays out and registers vaults through the manager, then reads the result back as files and as
// rows of the shared database. The two tables below spell out the standard layout in the order the
// manager reports it, folders first with a trailing slash, then seed files. The tests then vary
// the surroundings: files already present, links, templates, the module id and the device token.
// Anything the manager takes from paths() must be set before the first manager() call, or be
// followed by rebuild_manager(), because the manager is built once and kept.
const std::vector<std::string> expected_folders = {
    ".obsidian/",
    "raw_sources/",
    "raw_sources/projects/",
    "raw_sources/files/",
    "raw_sources/images/",
    "raw_sources/videos/",
    "raw_sources/documents/",
    "raw_sources/code/",
    "wiki/",
    "wiki/concepts/",
    "wiki/entities/",
    "wiki/questions/",
    "wiki/sources/",
    "wiki/sources/images/",
    "wiki/sources/videos/",
    "wiki/projects/",
    "wiki/decisions/",
    "wiki/requirements/",
    "wiki/tasks/",
    "wiki/risks/",
    "wiki/contradictions/",
    "wiki/gaps/",
    "wiki/summaries/",
    "wiki/timeline/",
    "wiki/meta/",
    "wiki/folds/",
    "canvas/",
    "exports/",
    "exports/json/",
    "exports/markdown/",
    "exports/html/",
    "exports/pdf/",
    "attachments/",
    "_templates/",
};

// The seed files in order, with the bytes they must hold (line ends as LF here).
const std::vector<std::pair<std::string, std::string>> expected_seeds = {
    {"wiki/index.md",
     "# demo Vault\n\nStart here. Link notes with `[[wikilinks]]`.\n\n## Sections\n\n"
     "- [[wiki/hot]]\n- [[wiki/log]]\n"},
    {"wiki/hot.md", "# hot\n\nCurrent high-value context cache for this vault.\n"},
    {"wiki/log.md", "# log\n\nChronological session and ingestion log.\n"},
    {"wiki/concepts/_index.md", "# Concepts\n\n"},
    {"wiki/entities/_index.md", "# Entities\n\n"},
    {"wiki/questions/_index.md", "# Questions\n\n"},
    {"wiki/sources/_index.md", "# Sources\n\n"},
    {"_templates/concept.md",
     "---\ntype: concept\n---\n\n# {{title}}\n\n## Summary\n\n## Links\n\n"},
    {"_templates/entity.md", "---\ntype: entity\n---\n\n# {{title}}\n\n## Notes\n\n## Links\n\n"},
    {"_templates/source.md",
     "---\ntype: source\n---\n\n# {{title}}\n\n## Extract\n\n## Derived pages\n\n"},
    {".obsidian/app.json",
     "{\n  \"alwaysUpdateLinks\": true,\n  \"newFileLocation\": \"folder\",\n"
     "  \"newFileFolderPath\": \"wiki\"\n}"},
    {".obsidian/appearance.json", "{\n  \"theme\": \"obsidian\",\n  \"cssTheme\": \"\"\n}"},
    {".obsidian/graph.json",
     "{\n  \"collapse-filter\": false,\n  \"search\": \"\",\n  \"showTags\": true,\n"
     "  \"showAttachments\": false\n}"},
};

class VaultLayout : public test::VaultTest {};

TEST_F(VaultLayout, AFreshProjectVaultHoldsEveryFolderAndSeedFileByteForByte) {
    const Json layout = manager().ensure_obsidian_style_structure(project_vault(), "demo Vault");

    // The created list is compared as a JSON array, so its order counts: every folder in table
    // order, then every seed file.
    std::vector<std::string> expected_created = expected_folders;
    for (const auto& [rel, text] : expected_seeds) {
        expected_created.push_back(rel);
        EXPECT_EQ(read_file(project_vault() / rel), on_disk(text)) << rel;
    }
    EXPECT_EQ(layout["created"], Json(expected_created));
    // This call returns the root as it was passed in, whereas init_project returns the resolved
    // one.
    EXPECT_EQ(layout["root"], paths::utf8(project_vault()));
    for (const std::string& folder : expected_folders) {
        EXPECT_TRUE(fs::is_directory(project_vault() / folder)) << folder;
    }
    // The note application reads its three settings files as JSON objects.
    for (const char* name : {"app.json", "appearance.json", "graph.json"}) {
        EXPECT_TRUE(
            nlohmann::json::parse(read_file(project_vault() / ".obsidian" / name)).is_object());
    }
}

TEST_F(VaultLayout, LaterCallsCreateOnlyWhatIsMissingAndNeverOverwrite) {
    manager().init_project(project_text());
    // Three states are set up: a file the user changed, a seed file that is missing and a folder
    // that is missing. Only the last two may be reported and made again.
    write_file(project_vault() / "wiki" / "log.md", "my own log");
    fs::remove(project_vault() / "wiki" / "hot.md");
    fs::remove_all(project_vault() / "exports" / "pdf");

    const Json again = manager().ensure_obsidian_style_structure(project_vault(), "other title");
    // The folder comes before the file although it was removed later, because the list follows the
    // layout's order.
    EXPECT_EQ(again["created"], Json::parse(R"(["exports/pdf/", "wiki/hot.md"])"));
    EXPECT_EQ(read_file(project_vault() / "wiki" / "log.md"), "my own log");
    EXPECT_EQ(read_file(project_vault() / "wiki" / "index.md"),
              on_disk(expected_seeds[0].second));  // not retitled

    // With nothing missing the answer is an empty array, not null.
    EXPECT_EQ(manager().ensure_obsidian_style_structure(project_vault())["created"], Json::array());
}

TEST_F(VaultLayout, AFileWhereAFolderBelongsStaysAsItIs) {
    // A plain file takes the name of a standard folder. The layout must go on without an
    // exception, and must not claim to have created canvas/.
    write_file(project_vault() / "canvas", "a user's file");
    const Json layout = manager().ensure_obsidian_style_structure(project_vault());
    EXPECT_EQ(read_file(project_vault() / "canvas"), "a user's file");
    for (const Json& entry : layout["created"]) {
        EXPECT_NE(entry, "canvas/");
    }
}

TEST_F(VaultLayout, ADefaultTitleNamesTheIndexPage) {
    manager().ensure_obsidian_style_structure(project_vault());
    // The line end is part of the comparison, so a longer title that merely begins with these
    // words would fail.
    const std::string first_line = "# ORVA Vault" + on_disk("\n");
    EXPECT_EQ(read_file(project_vault() / "wiki" / "index.md").substr(0, first_line.size()),
              first_line);
}

TEST_F(VaultLayout, ALinkThatLeadsOutOfTheVaultIsNotWrittenThrough) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    const fs::path outside = temp / "outside";
    fs::create_directories(outside);
    fs::create_directories(project_vault());
    // The wiki folder itself is the link, so a path such as wiki/index.md lies in the vault by its
    // text but outside it once resolved.
    fs::create_directory_symlink(outside, project_vault() / "wiki");

    EXPECT_THROW(manager().ensure_obsidian_style_structure(project_vault()), std::runtime_error);
    // Only the link's target is checked; the test leaves open which folders were made in the vault
    // before the exception.
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(VaultLayout, AModuleIdThatIsNotUtf8IsRefusedAndNoRowCarriesIt) {
    // The first initialisation runs without a module id and leaves one row under the default
    // orva_vault, against which the refused calls are measured.
    manager().init_project(project_text());
    module_id = "mod\xff";
    // The present manager was built with the earlier module id; without this the new value would
    // not reach it.
    rebuild_manager();
    EXPECT_THROW(manager().init_project(project_text()), unicode::InvalidUtf8Error);
    EXPECT_THROW(manager().update_hot(project_vault(), "focus"), unicode::InvalidUtf8Error);
    // One row with the old module id shows that the refused initialisation neither added a row nor
    // rewrote the existing one.
    EXPECT_EQ(rows("SELECT created_module_id FROM vaults"),
              Json::array({Json{{"created_module_id", "orva_vault"}}}));
    // The refused update_hot must not leave a page row behind either.
    EXPECT_EQ(rows("SELECT id FROM vault_pages").size(), 0u);
}

TEST_F(VaultLayout, InitProjectRegistersTheVaultUnderItsCanonicalPath) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    // The project is reached through a link: the row holds the resolved path.
    const fs::path link = temp / "link_to_demo";
    fs::create_directory_symlink(project(), link);
    // The argument is a JSON literal. The spaces inside the quotes are deliberate: the vault row
    // keeps them, while the sync event carries the trimmed id.
    write_device_id("\" dev-1 \"");
    module_id = "mod-x";

    const Json result = manager().init_project(paths::utf8(link));
    const std::string canonical = paths::utf8(fs::canonical(project_vault()));
    // A version 5 UUID is computed from its name, so the same resolved path gives the same vault
    // id however the project was reached.
    const std::string vault_id = uuid::v5_url("vault:project:" + canonical);
    EXPECT_EQ(result, Json({{"status", "ok"}, {"vault_id", vault_id}, {"root", canonical}}));
    EXPECT_TRUE(fs::is_regular_file(project_vault() / "wiki" / "index.md"));
    // "# link_to_demo Vault" is exactly 20 characters. The title takes the folder name from the
    // path as given, not from the link's target, which is called demo.
    EXPECT_EQ(read_file(project_vault() / "wiki" / "index.md").substr(0, 20),
              "# link_to_demo Vault");

    const Json row = rows("SELECT * FROM vaults")[0];
    EXPECT_EQ(row["id"], vault_id);
    EXPECT_EQ(row["user_id"], "local");
    EXPECT_EQ(row["vault_type"], "project");
    // The project id is checked against the path as passed in, while the vault id and root_path
    // are checked against the resolved one.
    EXPECT_EQ(row["project_id"], _uid_for_path(paths::utf8(link)));
    EXPECT_EQ(row["name"], "link_to_demo Vault");
    EXPECT_EQ(row["root_path"], canonical);
    EXPECT_EQ(row["created_device_id"], " dev-1 ");  // as the token file holds it
    EXPECT_EQ(row["created_module_id"], "mod-x");
    // Both columns must hold the same value, so one time stamp has to serve for the two.
    EXPECT_EQ(row["created_at"], row["updated_at"]);
    EXPECT_EQ(row["sync_state"], "local");
    EXPECT_EQ(row["archived"], 0);
    EXPECT_EQ(row["deleted"], 0);

    const Json events = sync_events("vault");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event_type"], "upsert");
    EXPECT_EQ(events[0]["entity_id"], vault_id);
    EXPECT_EQ(events[0]["entity_version"], 1);
    EXPECT_EQ(events[0]["source_device_id"], "dev-1");  // the store's trimmed form
    EXPECT_EQ(events[0]["user_id"], "local");
    // 36 characters is the length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(events[0]["event_id"].get<std::string>().size(), 36u);
    const Json payload =
        nlohmann::ordered_json::parse(events[0]["payload_json"].get<std::string>());
    // The event carries only these six fields of the row; device, module and state stay out of its
    // payload.
    EXPECT_EQ(payload, Json({{"id", vault_id},
                             {"vault_type", "project"},
                             {"project_id", row["project_id"]},
                             {"name", "link_to_demo Vault"},
                             {"root_path", canonical},
                             {"updated_at", row["updated_at"]}}));
}

TEST_F(VaultLayout, TheProjectIdIsTheOneTheStoreRegistersTheFolderUnder) {
    // The store registers the folder first and by its own route, so the vault code has to arrive
    // at the same id independently.
    const std::string registered =
        get_shared_store(config_dir())->register_project(project_text())["id"];
    manager().init_project(project_text());
    EXPECT_EQ(rows("SELECT project_id FROM vaults")[0]["project_id"], registered);
}

// On Windows a project folder written in another letter case is the same folder: one vault,
// under the project id the store gives the folder.
TEST_F(VaultLayout, AProjectWrittenInAnotherLetterCaseHasOneVaultWhereCaseIsIgnored) {
    if constexpr (!platform::paths_ignore_case) {
        GTEST_SKIP() << "letter case is part of a file name here";
    }
    std::string shouted = project_text();
    for (char& c : shouted) {
        // std::toupper is undefined for negative values, which a plain char can hold for bytes
        // outside ASCII, hence the cast to unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const Json first = manager().init_project(project_text());
    const Json second = manager().init_project(shouted);
    EXPECT_EQ(second["vault_id"], first["vault_id"]);
    EXPECT_EQ(second["root"], first["root"]);
    const Json vaults = rows("SELECT project_id, root_path FROM vaults");
    ASSERT_EQ(vaults.size(), 1u);
    EXPECT_EQ(vaults[0]["project_id"],
              get_shared_store(config_dir())->register_project(shouted)["id"]);
    // The second call rewrites the row, yet the path keeps the letter case of the folder on disk
    // and not the upper case it was called with.
    EXPECT_EQ(vaults[0]["root_path"], paths::utf8(project_vault()));
}

TEST_F(VaultLayout, EveryInitialisationRewritesTheRowAndQueuesOneMoreEvent) {
    manager().init_project(project_text());
    const Json first = rows("SELECT * FROM vaults")[0];
    // Each column gets a value that a fresh registration would not write, so a column left alone
    // by the second call would show.
    exec(
        "UPDATE vaults SET deleted = 1, archived = 1, sync_state = 'synced', "
        "created_at = '2000-01-01T00:00:00'");
    // The manager is not rebuilt here, so the new device id arrives only because the token file is
    // read again at each initialisation.
    write_device_id("\"dev-2\"");

    manager().init_project(project_text());
    const Json rows_now = rows("SELECT * FROM vaults");
    ASSERT_EQ(rows_now.size(), 1u);
    EXPECT_EQ(rows_now[0]["id"], first["id"]);
    EXPECT_EQ(rows_now[0]["deleted"], 0);
    EXPECT_EQ(rows_now[0]["archived"], 0);
    EXPECT_EQ(rows_now[0]["sync_state"], "local");
    // Even the creation time is written anew; a repeated initialisation replaces it instead of
    // keeping the first one.
    EXPECT_NE(rows_now[0]["created_at"], "2000-01-01T00:00:00");
    EXPECT_EQ(rows_now[0]["created_device_id"], "dev-2");

    const Json events = sync_events("vault");
    // The row is replaced but the events add up: one per initialisation, each with an id of its
    // own.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0]["event_id"], events[1]["event_id"]);
}

TEST_F(VaultLayout, WithoutATokenFileTheDeviceIsUnknownAndTheModuleTheVaultsOwn) {
    const auto [device, module] =
        vault_identity::_device_module_ids(manager().config_dir(), *manager().store());
    EXPECT_EQ(device, "unknown-device");
    EXPECT_EQ(module, "orva_vault");
    // An id that is present but empty counts as no id, like the missing file above.
    write_device_id("\"\"");
    EXPECT_EQ(vault_identity::_device_module_ids(manager().config_dir(), *manager().store()).first,
              "unknown-device");
    // A token file that cannot be parsed leads to the same fallback and must not throw.
    write_file(config_dir() / "local_bridge_token.json", "not json");
    EXPECT_EQ(vault_identity::_device_module_ids(manager().config_dir(), *manager().store()).first,
              "unknown-device");
}

TEST_F(VaultLayout, InitGlobalReturnsTheRootAsBuiltAndRegistersItResolved) {
    const Json result = manager().init_global();
    // The global vault lies under the configuration directory, not under a project.
    const fs::path root = config_dir() / "vault" / "global";
    EXPECT_EQ(result["root"], paths::utf8(root));
    EXPECT_EQ(
        read_file(root / "wiki" / "index.md"),
        on_disk(
            "# ORVA Global Vault\n\nStart here. Link notes with `[[wikilinks]]`.\n\n## Sections\n\n"
            "- [[wiki/hot]]\n- [[wiki/log]]\n"));
    const Json row = rows("SELECT * FROM vaults")[0];
    EXPECT_EQ(row["vault_type"], "global");
    // A global vault belongs to no project, so the column holds SQL NULL, read back as JSON null.
    EXPECT_EQ(row["project_id"], nullptr);
    EXPECT_EQ(row["name"], "ORVA Global Vault");
    EXPECT_EQ(row["root_path"], paths::utf8(fs::canonical(root)));
    // The name that is hashed starts with the vault type and uses the resolved path, even though
    // the root returned above is unresolved.
    EXPECT_EQ(result["vault_id"], uuid::v5_url("vault:global:" + paths::utf8(fs::canonical(root))));
}

TEST_F(VaultLayout, TemplatesFillWhatIsMissingAndKeepTheirTimes) {
    const fs::path tree = templates() / "project";
    write_file(tree / "wiki" / "hot.md", "template hot");
    // The log exists both as a template and as the user's own file, while hot.md exists only as a
    // template. Together they show the precedence: user's file, then template, then built-in seed
    // text.
    write_file(tree / "wiki" / "log.md", "template log");
    // This path is not in the standard layout, so it shows that the whole tree is copied, nested
    // folders included.
    write_file(tree / "notes" / "deep" / "start.md", "template note");
    // Two days back is far enough from now that a copy stamped with the current time cannot pass
    // for one that kept its time.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(48);
    orva::test::set_modified(tree / "notes" / "deep" / "start.md", old_time);
    write_file(project_vault() / "wiki" / "log.md", "my log");

    manager().init_project(project_text());
    EXPECT_EQ(read_file(project_vault() / "wiki" / "hot.md"), "template hot");
    EXPECT_EQ(read_file(project_vault() / "wiki" / "log.md"), "my log");
    EXPECT_EQ(read_file(project_vault() / "notes" / "deep" / "start.md"), "template note");
    EXPECT_EQ(orva::test::modified(project_vault() / "notes" / "deep" / "start.md"), old_time);
    // The global tree is for the global vault only.
    EXPECT_FALSE(fs::exists(project_vault() / "global"));
}

TEST_F(VaultLayout, TheInstalledTemplatesFolderIsFoundFromTheProgramNotTheWorkingFolder) {
    // Without a second argument the manager finds the templates folder itself, unlike the
    // fixture's manager, which is given one.
    const fs::path installed = VaultManager(paths()).templates_dir();
    EXPECT_TRUE(installed.is_absolute());
    EXPECT_EQ(installed.filename(), "vault_templates");
    const fs::path previous = fs::current_path();
    // A folder looked up relative to the working directory would now come out differently.
    fs::current_path(temp.path());
    EXPECT_EQ(VaultManager(paths()).templates_dir(), installed);
    fs::current_path(previous);
    // Nothing is shipped there, so initialisation proceeds with the seed files alone.
    EXPECT_EQ(VaultManager(paths()).init_global()["status"], "ok");
}

TEST(VaultFactory, AManagerWithoutAFolderUsesTheAppDataFolder) {
    test::TempDir temp;
    test::EnvGuard appdata("APPDATA", paths::utf8(temp.path()));
    // No configuration folder is given, so the manager has to derive it from APPDATA, which the
    // guard has just set.
    const VaultManager manager = get_vault_manager();
    EXPECT_EQ(manager.global_vault_path(), temp.path() / "ORVA" / "vault" / "global");
    // The project path is composed without the folder having to exist.
    EXPECT_EQ(manager.project_vault_path("/work/p"), fs::path("/work/p/.orva/vault"));
    // Building the manager and asking it for paths must not create the vault.
    EXPECT_FALSE(fs::exists(manager.global_vault_path()));
}

}  // namespace
}  // namespace orva
