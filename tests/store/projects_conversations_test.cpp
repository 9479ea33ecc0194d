// Projects and conversations in the shared store.

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/conversations.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "store/project_uid.h"
#include "tests/store/temp_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

// Exercises projects and conversations through the store's public calls and then reads the tables
// directly to see what was written. The fixture's store works on a directory of its own, while
// rows and exec reach the same database from the side, to inspect it or to plant rows the public
// calls would not write. Project tests centre on how a path becomes one row with a stable id,
// conversation tests on defaults, order and what is left unchecked. The last test goes through the
// manager and the process-wide store.
class Projects : public test::TempStore {};

TEST_F(Projects, RegisteringAFolderAgainKeepsOneRowAndItsCreationTime) {
    const Json first = store().register_project("/work/repo");
    const Json second = store().register_project("/work/repo");

    const std::string repo = test::in_platform_form("/work/repo");
    EXPECT_EQ(first, Json({{"id", _uid_for_path(repo)}, {"path", repo}, {"name", "repo"}}));
    // The id is derived from the path text, and on Windows that text differs from "/work/repo", so
    // this fixed value holds elsewhere only.
    if constexpr (!platform::is_windows) {
        EXPECT_EQ(first["id"], "7defb147-1cc8-58cf-b5aa-91554b5042a9");
    }
    EXPECT_EQ(second, first);
    // The local variable hides the fixture's method of the same name, hence this->.
    const Json rows = this->rows("SELECT * FROM projects");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["user_id"], "local");
    EXPECT_EQ(rows[0]["root_path"], repo);
    // The times are compared as text, which sorts by time in this format. The strict comparison
    // needs the two registrations to get different times.
    EXPECT_LT(rows[0]["created_at"].get<std::string>(), rows[0]["updated_at"].get<std::string>());
}

TEST_F(Projects, PathsAreRegisteredInTheirNormalForm) {
    struct Case {
        std::string given, path, name;
    };
    // Doubled slashes, a trailing slash and "." are removed, but ".." stays: "/work/x/../repo" is
    // not folded into "/work/repo". The root has no last component, so its name is empty.
    for (const Case& c : std::vector<Case>{{"/work//repo/", "/work/repo", "repo"},
                                           {"/work/./repo/.", "/work/repo", "repo"},
                                           {"/work/x/../repo", "/work/x/../repo", "repo"},
                                           {"/", "/", ""}}) {
        const Json result = store().register_project(c.given);
        // On Windows "\\" is the root of the current drive, which the file system spells with
        // its letter.
        const std::string path = platform::is_windows && c.path == "/"
                                     ? paths::utf8(std::filesystem::current_path().root_path())
                                     : test::in_platform_form(c.path);
        EXPECT_EQ(result["path"], path) << c.given;
        EXPECT_EQ(result["name"], c.name) << c.given;
        EXPECT_EQ(result["id"], _uid_for_path(path)) << c.given;
    }
    EXPECT_EQ(_uid_for_path("/"), "ee0500d0-e2d9-5027-9e99-d1ab846593fe");
    // Four registrations leave three rows, because the first two both become "/work/repo".
    EXPECT_EQ(rows("SELECT id FROM projects").size(), 3u);
}

// The text of `path` with every ASCII letter in the other case.
std::string other_case(std::string text) {
    for (char& c : text) {
        // The character functions are undefined for negative values, and a char from a non-ASCII
        // path can be negative, hence the cast. "/tmp/Repo" becomes "/TMP/rEPO".
        if (std::isalpha(static_cast<unsigned char>(c))) {
            c = std::islower(static_cast<unsigned char>(c)) ? char(std::toupper(c))
                                                            : char(std::tolower(c));
        }
    }
    return text;
}

// On Windows one folder may be written in any letter case, and stays one project, named as the
// file system spells it; elsewhere letter case is part of the name.
TEST_F(Projects, AFolderWrittenInAnotherLetterCaseIsOneProjectWhereCaseIsIgnored) {
    test::TempDir folders;
    // The folder has to exist, since on Windows the stored spelling is taken from the file system.
    std::filesystem::create_directories(folders / "Repo");
    const std::string real = paths::utf8(folders / "Repo");
    const Json as_spelled = store().register_project(real);
    const Json other = store().register_project(other_case(real));
    EXPECT_EQ(as_spelled["path"], real);
    if constexpr (platform::paths_ignore_case) {
        EXPECT_EQ(other, as_spelled);
        // Dumping the path as JSON escapes the backslashes of a Windows path, which would
        // otherwise break the parsed text.
        EXPECT_EQ(rows("SELECT root_path FROM projects"),
                  Json::parse("[{\"root_path\": " + Json(real).dump() + "}]"));
    } else {
        EXPECT_NE(other["id"], as_spelled["id"]);
        EXPECT_EQ(other["path"], other_case(real));
    }
}

TEST_F(Projects, AnEmptyPathIsRefusedAndLeavesNoRow) {
    EXPECT_THROW(store().register_project(""), std::invalid_argument);
    EXPECT_TRUE(rows("SELECT id FROM projects").empty());
}

TEST_F(Projects, ListingShowsEveryUserNewestUpdateFirst) {
    store().register_project("/a");
    store().register_project("/b");
    // A row of another user with a time far in the past: it must be listed, since the listing does
    // not filter by user, and it must come last.
    exec(
        "INSERT INTO projects (id, user_id, name, root_path, created_at, updated_at) "
        "VALUES ('other', 'someone-else', 'o', '/o', '2001-01-01T00:00:00', "
        "'2001-01-01T00:00:00')");
    // Registering "/a" again moves it ahead of "/b", which was created later, so the order follows
    // updated_at and not created_at.
    store().register_project("/a");

    const Json listed = store().list_projects();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0]["root_path"], test::in_platform_form("/a"));
    EXPECT_EQ(listed[1]["root_path"], test::in_platform_form("/b"));
    EXPECT_EQ(listed[2]["id"], "other");
    std::vector<std::string> keys;
    for (const auto& [key, value] : listed[0].items()) {
        keys.push_back(key);
    }
    // Pins the order of the keys as well as their names, and shows that user_id is not handed out.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "name", "root_path", "created_at", "updated_at"}));
}

TEST_F(Projects, AProjectsTableWithoutAColumnFailsAndKeepsItsRows) {
    store().register_project("/kept");
    // SQLite refuses to drop a column that an index still uses, so the index goes first.
    exec("DROP INDEX idx_projects_updated_at");
    exec("ALTER TABLE projects DROP COLUMN updated_at");

    EXPECT_THROW(store().register_project("/new"), SQLite::Exception);
    EXPECT_THROW(store().list_projects(), SQLite::Exception);
    // Neither the failed registration nor the failed listing repaired or emptied the table: "/new"
    // is absent and "/kept" is still there.
    EXPECT_EQ(rows("SELECT root_path FROM projects"),
              Json::array({{{"root_path", test::in_platform_form("/kept")}}}));
}

class Conversations : public test::TempStore {};

TEST_F(Conversations, TitlesDefaultToNewConversation) {
    struct Case {
        std::optional<std::string> title;
        std::string stored;
    };
    // A missing title and an empty one are different arguments with the same result.
    for (const Case& c : std::vector<Case>{
             {std::nullopt, "New Conversation"}, {"", "New Conversation"}, {"Plans", "Plans"}}) {
        const std::string id = store().new_conversation(c.title);
        const Json row = rows("SELECT * FROM conversations WHERE id = ?", {id})[0];
        EXPECT_EQ(row["title"], c.stored);
        EXPECT_EQ(row["user_id"], "local");
        EXPECT_TRUE(row["project_id"].is_null());
        // Equal text means that both columns get one and the same time on creation.
        EXPECT_EQ(row["created_at"], row["updated_at"]);
    }
}

TEST_F(Conversations, ListingIsNewestFirstWithItsFourColumns) {
    const std::string older = store().new_conversation("older");
    const std::string newer = store().new_conversation("newer");

    const Json listed = store().list_conversations();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], newer);
    EXPECT_EQ(listed[1]["id"], older);
    EXPECT_EQ(listed[0].size(), 4u);
    EXPECT_TRUE(listed[0].contains("project_id"));
}

TEST_F(Conversations, MessagesAreStoredUncheckedAndReadOldestFirst) {
    const std::string id = store().new_conversation();
    // Kept for the last check of this test: adding messages must not change the conversation's
    // updated_at.
    const std::string updated = rows("SELECT updated_at FROM conversations")[0]["updated_at"];
    const Json added = store().add_message(id, "user", "first ü");
    store().add_message(id, "any role at all", "second");
    // No conversation has this id, yet the message is accepted; it does not create a conversation
    // either, so the later query still finds the single row.
    EXPECT_EQ(store().add_message("no-such-conversation", "user", "x")["status"], "ok");
    // Marked deleted and older than the other dated messages: if the filter on deleted were lost,
    // this row would show up in the list.
    exec(
        "INSERT INTO messages (id, conversation_id, role, content, created_at, version, "
        "deleted) VALUES ('gone', ?, 'user', 'deleted', '2000-01-01T00:00:00', 1, 1)",
        {id});
    // SQLite sorts NULL before any value in ascending order, so a message without a time is read
    // first.
    exec(
        "INSERT INTO messages (id, conversation_id, role, content, created_at, version, "
        "deleted) VALUES ('old', ?, 'user', 'imported', NULL, 1, 0)",
        {id});

    EXPECT_EQ(added["status"], "ok");
    EXPECT_EQ(added["id"].get<std::string>().size(), 36u);
    const Json messages = store().get_messages(id);
    // Four messages name this conversation and one of them is deleted, which leaves three.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], Json::parse(R"({"role": "user", "content": "imported",
                                           "created_at": null})"));
    EXPECT_EQ(messages[1]["content"], "first ü");
    EXPECT_EQ(messages[2]["role"], "any role at all");
    const Json row = rows("SELECT version, deleted FROM messages WHERE id = ?",
                          {added["id"].get<std::string>()})[0];
    EXPECT_EQ(row, Json::parse(R"({"version": 1, "deleted": 0})"));
    EXPECT_EQ(rows("SELECT updated_at FROM conversations")[0]["updated_at"], updated);
}

TEST_F(Conversations, TheManagerForwardsToTheProcessWideStore) {
    ConversationManager manager(dir.path(), nullptr);
    const std::string id = manager.new_conversation("via manager");
    manager.add_message(id, "assistant", "hello");

    EXPECT_EQ(manager.list_conversations()[0]["title"], "via manager");
    EXPECT_EQ(manager.get_messages(id)[0]["content"], "hello");
    // The call without a directory returns the store last asked for, so equal lists show that the
    // manager opened its directory through the process-wide store and not through a private one.
    EXPECT_EQ(get_shared_store()->list_conversations(), manager.list_conversations());
    EXPECT_EQ(manager.config_dir(), dir.path());
}

}  // namespace
}  // namespace orva
