// Page records: the hot page, files copied into a vault, and what the records carry.

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "orva_core/uuid.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"
#include "tests/vault/vault_fixture.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

using test::read_file;
using test::write_file;

// Runs the vault manager on real files and a real database, then compares what landed on disk with
// the vault_pages rows and, in some tests, with the sync events. SetUp registers the project vault
// first, because a page is recorded only for a vault that the database knows. A page id is derived
// from the resolved vault root and the relative path, so repeated writes meet in one row and raise
// its version. Files keep their own line endings while the row holds the text with line feeds,
// which is why the disk and row expectations differ.
class VaultPages : public test::VaultTest {
protected:
    // Registering the vault leaves vault_pages empty. The tests depend on that: a first update_hot
    // must give version 1, and a refused one must leave zero rows.
    void SetUp() override { manager().init_project(project_text()); }

    // Canonical resolves links and throws when the path does not exist, so this works only once
    // init_project has created the vault. Without it, a temp directory that is itself behind a
    // link would give a different page id.
    std::string vault_root() const { return paths::utf8(fs::canonical(project_vault())); }
    // The fixed order makes indexes meaningful: "idea.md" sorts before "wiki/concepts/x.md".
    Json pages() const { return rows("SELECT * FROM vault_pages ORDER BY rel_path"); }
};

TEST_F(VaultPages, UpdateHotWritesFrontMatterAndTheTrimmedSummaryAndRecordsThePage) {
    const Json result = manager().update_hot(project_vault(), "  the one line  \n");
    EXPECT_EQ(result["status"], "ok");
    EXPECT_EQ(result["path"], paths::utf8(project_vault() / "wiki" / "hot.md"));

    const std::string text = read_file(project_vault() / "wiki" / "hot.md");
    const std::string lf = on_disk("\n");
    // "---" is 3 characters and "updated: " is 9, so the prefix is 13 long with a one-character
    // line break and 14 with CRLF.
    ASSERT_EQ(text.substr(0, 3 + lf.size() + 9), "---" + lf + "updated: ");
    // The search starts just past the first line break, so it finds the end of the "updated:"
    // line. Starting at 0 would stop at index 3, right after the opening "---".
    const std::size_t stamp_end = text.find(lf, 3 + lf.size());
    // The time varies from run to run, so only what follows it is compared; the spaces and line
    // break around the summary are gone.
    EXPECT_EQ(text.substr(stamp_end), on_disk("\n---\n\nthe one line\n"));

    const Json page = pages()[0];
    const std::string page_id = uuid::v5_url(vault_root() + ":wiki/hot.md");
    EXPECT_EQ(page["id"], page_id);
    EXPECT_EQ(page["vault_id"], rows("SELECT id FROM vaults")[0]["id"]);
    EXPECT_EQ(page["address"], "wiki/hot.md");
    EXPECT_EQ(page["rel_path"], "wiki/hot.md");
    EXPECT_EQ(page["page_type"], "meta");
    EXPECT_EQ(page["title"], "hot");
    EXPECT_EQ(page["version"], 1);
    EXPECT_EQ(page["word_count"], 7);  // "---", "updated:", the time, "---", three words
    const std::string content = page["content"];
    EXPECT_TRUE(content.starts_with("---\nupdated: ")) << content;
    EXPECT_TRUE(content.ends_with("\n---\n\nthe one line\n")) << content;
    EXPECT_EQ(page["frontmatter_json"], nullptr);
    EXPECT_EQ(page["summary"], nullptr);
    EXPECT_EQ(page["created_conversation_id"], nullptr);
    EXPECT_EQ(page["sync_state"], "local");
    EXPECT_EQ(page["deleted"], 0);
    EXPECT_EQ(page["created_at"], page["updated_at"]);

    const Json events = sync_events("vault_page");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["entity_id"], page_id);
    EXPECT_EQ(events[0]["entity_version"], 1);
    const Json payload = Json::parse(events[0]["payload_json"].get<std::string>());
    // Comparing the whole object also fails on an extra or missing key, not just on a wrong value.
    EXPECT_EQ(payload, Json({{"id", page_id},
                             {"vault_id", page["vault_id"]},
                             {"rel_path", "wiki/hot.md"},
                             {"title", "hot"},
                             {"content", page["content"]},
                             {"updated_at", page["updated_at"]}}));
}

TEST_F(VaultPages, TheContentIsTheTextWithLineFeedsAndAnEmptySummaryLeavesAnEmptyLine) {
    manager().update_hot(project_vault(), "");
    const std::string content = pages()[0]["content"];
    // The three line feeds end the closing "---", form the blank separator line and end the empty
    // summary line.
    EXPECT_TRUE(content.ends_with("\n---\n\n\n")) << content;
}

TEST_F(VaultPages, EveryRecordRaisesTheVersionAndKeepsWhatWasCreated) {
    write_device_id("\"dev-a\"");
    manager().update_hot(project_vault(), "one");
    // A creation time that no real run would produce shows whether the second update keeps the old
    // value or writes a new one.
    exec("UPDATE vault_pages SET created_at = '2001-02-03T04:05:06', deleted = 1");
    write_device_id("\"dev-b\"");
    module_id = "mod-b";
    // The rebuild comes after both ids have changed, so the second update is made as dev-b and
    // mod-b, while the created_ columns must still name the first pair.
    rebuild_manager();

    manager().update_hot(project_vault(), "two");
    const Json page = pages()[0];
    EXPECT_EQ(page["version"], 2);
    EXPECT_EQ(page["created_at"], "2001-02-03T04:05:06");
    EXPECT_EQ(page["created_device_id"], "dev-a");
    EXPECT_EQ(page["created_module_id"], "orva_vault");
    EXPECT_EQ(page["updated_device_id"], "dev-b");
    EXPECT_EQ(page["updated_module_id"], "mod-b");
    EXPECT_EQ(page["deleted"], 0);  // a page deleted elsewhere is live again
    const Json events = sync_events("vault_page");
    // The second update adds its own event rather than replacing the first.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["entity_version"], 2);
}

TEST_F(VaultPages, AVaultReachedThroughALinkIsFoundByItsResolvedPath) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    const fs::path link = temp / "vault_link";
    fs::create_directory_symlink(project_vault(), link);
    manager().update_hot(link, "via the link");
    manager().update_hot(project_vault(), "directly");
    const Json records = pages();
    // Both calls must reach the same row: one record at version 2, not two records at version 1.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["version"], 2);
    EXPECT_EQ(records[0]["id"], uuid::v5_url(vault_root() + ":wiki/hot.md"));
}

TEST_F(VaultPages, AnUnregisteredVaultGetsItsFileButNoRecord) {
    // The folder is not created here, so update_hot has to make it and its wiki subfolder.
    const fs::path other = temp / "unregistered";
    manager().update_hot(other, "text");
    EXPECT_TRUE(fs::is_regular_file(other / "wiki" / "hot.md"));
    EXPECT_EQ(pages().size(), 0u);
    EXPECT_EQ(sync_events("vault_page").size(), 0u);
}

TEST_F(VaultPages, IngestCopiesUnderItsOwnNameOrTheGivenPlaceKeepingTheTime) {
    const fs::path source = temp / "notes" / "idea.md";
    write_file(source, "# Idea\r\n\r\nsee [[x]]\r\n");
    // Thirty hours back is far enough that a copy stamped with the current time could not match.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(30);
    orva::test::set_modified(source, old_time);

    const Json plain = manager().ingest_markdown_file(project_vault(), source);
    EXPECT_EQ(plain, Json({{"status", "ok"},
                           {"path", paths::utf8(project_vault() / "idea.md")},
                           {"rel", "idea.md"}}));
    // The copy keeps its CRLF bytes exactly; only the content column below is normalized.
    EXPECT_EQ(read_file(project_vault() / "idea.md"), "# Idea\r\n\r\nsee [[x]]\r\n");
    EXPECT_EQ(orva::test::modified(project_vault() / "idea.md"), old_time);

    const Json placed =
        manager().ingest_markdown_file(project_vault(), source, "wiki\\concepts\\x.md");
    // The result echoes the destination as it was passed, backslashes included, while the record
    // stores it with forward slashes.
    EXPECT_EQ(placed["rel"], "wiki\\concepts\\x.md");
    const Json records = pages();
    // Records follow the destination, so one source ingested to two places gives two pages.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["rel_path"], "idea.md");
    EXPECT_EQ(records[0]["page_type"], "concept");
    EXPECT_EQ(records[0]["title"], "idea");
    EXPECT_EQ(records[0]["content"], "# Idea\n\nsee [[x]]\n");
    // Words are split at whitespace: "#", "Idea", "see" and "[[x]]" make 4.
    EXPECT_EQ(records[0]["word_count"], 4);
    EXPECT_EQ(records[1]["rel_path"], "wiki/concepts/x.md");
    EXPECT_EQ(records[1]["title"], "x");
}

// Only the last extension is dropped, so "b.c.md" becomes "b.c"; a leading or trailing dot does
// not start one. The page type looks at how the name ends: "screenshot.md" ends in "hot.md" and is
// therefore "meta", although it is not the hot page.
TEST_F(VaultPages, TitlesAndPageTypesFollowTheFileName) {
    const fs::path source = temp / "source.txt";
    write_file(source, "text");
    const struct {
        const char* rel;
        const char* title;
        const char* page_type;
    } cases[] = {
        {"a/b.c.md", "b.c", "concept"},
        {"a/.hidden", ".hidden", "concept"},
        {"a/ends.", "ends.", "concept"},
        {"a/plain", "plain", "concept"},
        {"a/screenshot.md", "screenshot", "meta"},
    };
    for (const auto& c : cases) {
        manager().ingest_markdown_file(project_vault(), source, c.rel);
        const Json row =
            rows("SELECT title, page_type FROM vault_pages WHERE rel_path = ?1", {c.rel})[0];
        EXPECT_EQ(row["title"], c.title) << c.rel;
        EXPECT_EQ(row["page_type"], c.page_type) << c.rel;
    }
}

TEST_F(VaultPages, IngestRefusesADestinationOutsideTheVault) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    const fs::path source = temp / "in.md";
    write_file(source, "text");
    const fs::path outside = temp / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, project_vault() / "linked");

    // These cover climbing out directly, climbing out after a subfolder, an absolute path, a link
    // inside the vault, climbing after that link, and the vault folder itself, which is no place
    // for a file.
    const std::vector<std::string> destinations = {
        "../escaped.md",     "wiki/../../escaped.md",   paths::utf8(outside / "escaped.md"),
        "linked/escaped.md", "linked/../../escaped.md", "."};
    for (const std::string& dest : destinations) {
        EXPECT_THROW(manager().ingest_markdown_file(project_vault(), source, dest),
                     std::runtime_error)
            << dest;
    }
    // An exception alone would not prove that nothing was written first, so the places where these
    // paths could land are checked too.
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(project_vault().parent_path() / "escaped.md"));
    EXPECT_FALSE(fs::exists(project() / "escaped.md"));
    EXPECT_EQ(pages().size(), 0u);
}

TEST_F(VaultPages, ResettingTheHotPageWithoutATemplateWritesAnEmptyOneAndRecordsIt) {
    manager().update_hot(project_vault(), "something");
    for (const bool reset_template : {false, true}) {
        EXPECT_EQ(manager().cleanup_hot_cache(project_vault(), reset_template)["status"], "ok");
        EXPECT_TRUE(read_file(project_vault() / "wiki" / "hot.md").ends_with(on_disk("---\n\n\n")));
    }
    // One update_hot and two resets make 3: without a template, asking for one falls back to the
    // empty page, which is recorded like any other write.
    EXPECT_EQ(pages()[0]["version"], 3);
}

TEST_F(VaultPages, ResettingTheHotPageFromATemplateCopiesItAndRecordsNothing) {
    write_file(templates() / "project" / "wiki" / "hot.md", "project template");
    write_file(templates() / "global" / "wiki" / "hot.md", "global template");
    manager().update_hot(project_vault(), "something");

    manager().cleanup_hot_cache(project_vault(), true);
    EXPECT_EQ(read_file(project_vault() / "wiki" / "hot.md"), "project template");
    // The version is still the 1 from update_hot, so copying the template did not touch the row.
    EXPECT_EQ(pages()[0]["version"], 1);

    // The same call on the global vault must pick the template from the "global" folder, which is
    // why the two templates differ in text.
    const fs::path global = manager().global_vault_path();
    manager().cleanup_hot_cache(global, true);
    EXPECT_EQ(read_file(global / "wiki" / "hot.md"), "global template");
}

// Folder and file names on a POSIX file system are bytes, not necessarily UTF-8; what the
// records keep of them must still be text that the suite's other applications can read.
TEST_F(VaultPages, NamesThatAreNotUtf8ReachTheDatabaseAsUtf8AndTheRecordsStillMeet) {
    if constexpr (platform::is_windows) {
        GTEST_SKIP() << "Windows file names are UTF-16";
    }
    // The byte 0xFE never occurs in valid UTF-8, so this name cannot be stored as it is.
    const fs::path folder = temp / "bad\xfe";
    fs::create_directories(folder);
    manager().init_project(folder.string());
    write_file(temp / "in.md", "text");
    manager().ingest_markdown_file(folder / ".orva" / "vault", temp / "in.md", "wiki/\xff.md");

    const Json vaults = rows("SELECT name, root_path FROM vaults WHERE name LIKE 'bad%'");
    ASSERT_EQ(vaults.size(), 1u);
    // The join returns a row only if ingesting looks the vault up by the same converted path that
    // init_project stored; comparing raw bytes with converted text would find nothing.
    const Json page = rows(
        "SELECT p.title, p.rel_path, p.address FROM vault_pages p JOIN vaults v "
        "ON p.vault_id = v.id WHERE v.name LIKE 'bad%'");
    ASSERT_EQ(page.size(), 1u) << "the page record must find the vault it was registered as";
    for (const std::string text : {vaults[0]["name"], vaults[0]["root_path"], page[0]["title"],
                                   page[0]["rel_path"], page[0]["address"]}) {
        EXPECT_TRUE(text_file::is_valid_utf8(text)) << text;
    }
    // Each bad byte becomes one U+FFFD replacement character, and the rest of the name is kept.
    EXPECT_EQ(vaults[0]["name"], "bad\uFFFD Vault");
    EXPECT_EQ(page[0]["rel_path"], "wiki/\uFFFD.md");
}

TEST_F(VaultPages, AHotSummaryThatIsNotUtf8IsRefusedBeforeTheFileIsWritten) {
    // Unlike a file name, a summary with bad bytes is rejected instead of repaired, so the earlier
    // text is kept here to show that the check precedes the write.
    const std::string before = read_file(project_vault() / "wiki" / "hot.md");
    EXPECT_THROW(manager().update_hot(project_vault(), "bad \xff summary"),
                 unicode::InvalidUtf8Error);
    EXPECT_EQ(read_file(project_vault() / "wiki" / "hot.md"), before);
    EXPECT_EQ(pages().size(), 0u);
}

}  // namespace
}  // namespace orva
