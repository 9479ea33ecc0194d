// ModuleManager and ProjectManager against a real Local Bridge on loopback.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>

#include "orva_client_sdk/bridge/module_manager.h"
#include "orva_client_sdk/bridge/project_manager.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/path_forms.h"
#include "store/project_uid.h"
#include "summit_module/project_scanner.h"
#include "tests/support/fake_bridge.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using namespace std::chrono_literals;

// A Local Bridge URL where nothing listens.
std::string closed_url() {
    // The URL is copied into the result before this bridge is destroyed at the end of the
    // function.
    test::FakeBridge gone;
    return gone.base_url();
}

// Fixture whose managers share one folder, one token file and one bridge. A test makes a new
// manager for each URL it wants, live or closed. Their time-outs are all 1 s, so that a reply
// delayed by 1500 ms counts as a failure without slowing the tests much.
class Managers : public testing::Test {
protected:
    Managers() {
        test::write_file(dir / "local_bridge_token.json",
                         R"({"local_bridge_token": "tok-9", "device_id": "dev-1"})");
    }

    ModuleManager modules(const std::string& url) const {
        return ModuleManager(dir.path(), auth, url, {1s, 1s, 1s});
    }
    ProjectManager projects(const std::string& url) const {
        // The local scan is handed in as a function. It is the real scanner, so a test can call
        // the same function and compare the results.
        return ProjectManager(
            dir.path(), auth, url,
            [](const std::string& path) { return summit_module::collect_project_context(path); },
            {1s, 1s, 1s});
    }

    test::TempDir dir;
    // Comes after dir, whose path it needs. It is made before the constructor's body writes the
    // token file, which works because the token is read anew for every request.
    std::shared_ptr<const ORVAAuth> auth = std::make_shared<const ORVAAuth>(dir.path());
    test::FakeBridge bridge;
};

TEST_F(Managers, ListModulesGivesTheModulesMapOrAnEmptyOne) {
    EXPECT_EQ(modules(bridge.base_url()).list_modules(),
              Json::parse(R"({"orva_vault": {"name": "Vault"}})"));
    EXPECT_EQ(bridge.requests().at(0).token, "tok-9");

    // Whatever goes wrong, the answer is an empty object. Some rows carry a usable map that must
    // be ignored all the same: the one with status 500, the late one, and the list with the map
    // inside its first element.
    const struct {
        const char* name;
        test::FakeReply reply;
    } failures[] = {
        {"no modules key", {200, R"({"other": 1})"}},
        {"modules not an object", {200, R"({"modules": ["a"]})"}},
        {"status 500", {500, R"({"modules": {"a": {}}})"}},
        {"an HTML page", {200, "<html>hi</html>", "text/html"}},
        {"a list", {200, R"([{"modules": {}}])"}},
        {"slower than the time-out",
         {200, R"({"modules": {"a": {}}})", "application/json", 1500ms}},
    };
    for (const auto& c : failures) {
        bridge.set_reply("/modules", c.reply);
        EXPECT_EQ(modules(bridge.base_url()).list_modules(), Json::object()) << c.name;
    }
    // Without a bridge the answer is the same empty object, and no exception reaches the caller.
    EXPECT_EQ(modules(closed_url()).list_modules(), Json::object());
}

TEST_F(Managers, LaunchModuleHandsTheReplyOnOrTheErrorText) {
    const Json payload = {{"page", "Zoë"}};
    EXPECT_EQ(modules(bridge.base_url()).launch_module("orva_vault", payload),
              Json::parse(R"({"success": true, "launched": "orva_vault"})"));
    const test::SeenRequest seen = bridge.requests().at(0);
    EXPECT_EQ(seen.path, "/module/launch");
    // The name arrives as UTF-8, and module_id comes before payload.
    EXPECT_EQ(seen.body, R"({"module_id": "orva_vault", "payload": {"page": "Zoë"}})");
    EXPECT_EQ(seen.token, "tok-9");

    // Only the start of each error text is compared. The first row goes on to the bridge's
    // address, to show that the text tells which server failed.
    const struct {
        const char* name;
        test::FakeReply reply;
        std::string error_start;
    } failures[] = {
        {"status 500", {500, "{}"}, "HTTP 500 Server Error for POST " + bridge.base_url()},
        {"status 404", {404, "{}"}, "HTTP 404 Client Error for POST "},
        {"an HTML page", {200, "<html/>", "text/html"}, "Local Bridge reply to POST "},
    };
    for (const auto& c : failures) {
        bridge.set_reply("/module/launch", c.reply);
        const Json answer = modules(bridge.base_url()).launch_module("m", Json::object());
        EXPECT_EQ(answer["success"], false) << c.name;
        EXPECT_TRUE(answer["error"].get<std::string>().starts_with(c.error_start))
            << c.name << ": " << answer["error"];
    }

    // Counted before the call, so that the check below can tell whether the bad id caused a
    // request. The bytes must not be replaced to make the id sendable, as that would name another
    // module.
    const std::size_t sent = bridge.requests().size();
    const Json not_utf8 = modules(bridge.base_url()).launch_module("m\xff", Json::object());
    EXPECT_EQ(not_utf8["success"], false);
    EXPECT_EQ(not_utf8["error"], "launch_module: module_id is not valid UTF-8");
    EXPECT_EQ(bridge.requests().size(), sent) << "no other module may be launched in its place";

    // A failed connection also becomes a record with success false, where the client underneath
    // would throw.
    const Json down = modules(closed_url()).launch_module("m", Json::object());
    EXPECT_EQ(down["success"], false);
    EXPECT_NE(down["error"].get<std::string>().find("/module/launch failed"), std::string::npos)
        << down["error"];
}

TEST_F(Managers, RegisterReturnsTheNormalPathAndListGivesIdPathName) {
    ProjectManager manager = projects(closed_url());
    // The normal form is the platform's: back slashes on Windows.
    const std::string repo = paths::normal_form("/work/repo");
    const std::string other = paths::normal_form("/work/other");
    // The doubled and the trailing slash go: "/work//repo/" is stored and returned as the normal
    // form of "/work/repo".
    EXPECT_EQ(manager.register_project("/work//repo/"), Json({{"path", repo}}));
    // The "." part is dropped too, so this project is listed below as the normal form of
    // "/work/other".
    manager.register_project("/work/./other");

    const Json listed = manager.list_projects();
    ASSERT_EQ(listed.size(), 2u);
    // Compared as text, which pins the order of the keys as well. The id is made from the normal
    // path, not from the path as it was typed, and dump() escapes the back slashes of a Windows
    // path.
    EXPECT_EQ(json_text::column_text(listed[0]), R"({"id": ")" + _uid_for_path(other) +
                                                     R"(", "path": )" + Json(other).dump() +
                                                     R"(, "name": "other"})");
    EXPECT_EQ(listed[1]["id"], _uid_for_path(repo));
    EXPECT_TRUE(bridge.requests().empty());
}

TEST_F(Managers, ADatabaseErrorReachesTheCaller) {
    // Has to be made before the block below: the database is opened there without the flag to
    // create it, so the file must already exist.
    ProjectManager manager = projects(bridge.base_url());
    {
        SQLite::Database db(paths::utf8(dir / "data" / "orva_shared.db"), SQLite::OPEN_READWRITE);
        // The manager is already set up, so the missing table is met by the calls themselves.
        // Neither may hide it behind an empty answer.
        db.exec("DROP TABLE projects");
    }
    EXPECT_THROW(manager.register_project("/work/repo"), std::exception);
    EXPECT_THROW(manager.list_projects(), std::exception);
}

TEST_F(Managers, ScanProjectAsksTheBridgeAndScansLocallyWhenItCannotAnswer) {
    const std::string project = paths::utf8(dir / "my-project");
    test::write_file(dir / "my-project" / "main.py", "print('hi')\n");

    // A usable reply is returned as it is, with nothing of the local scan mixed in.
    EXPECT_EQ(projects(bridge.base_url()).scan_project(project),
              Json::parse(R"({"project_name": "from-bridge"})"));
    // dump() quotes and escapes the path, which matters for the back slashes of a Windows path.
    EXPECT_EQ(bridge.requests().at(0).body, R"({"project_path": )" + Json(project).dump() + "}");
    EXPECT_EQ(bridge.requests().at(0).token, "tok-9");

    const Json local = summit_module::collect_project_context(project);
    // The 401 row holds a proper record with another name, so the status has to rule it out. "[1]"
    // is valid JSON but not an object, and the last row would be an object if it came in time.
    const struct {
        const char* name;
        test::FakeReply reply;
    } failures[] = {
        {"status 401", {401, R"({"project_name": "x"})"}},
        {"status 500", {500, "oops", "text/plain"}},
        {"an HTML page", {200, "<html/>", "text/html"}},
        {"a JSON list", {200, "[1]"}},
        {"slower than the time-out", {200, "{}", "application/json", 1500ms}},
    };
    // Takes the record by value, so erasing the time leaves the caller's record whole for the next
    // round.
    auto comparable = [](Json record) {
        record.erase("scan_time");  // the local scan's own time
        return record;
    };
    for (const auto& c : failures) {
        bridge.set_reply("/project/scan", c.reply);
        const Json scanned = projects(bridge.base_url()).scan_project(project);
        EXPECT_EQ(scanned["project_name"], "my-project") << c.name;
        // The whole record has to match a direct scan, not just the name, so nothing of the bad
        // reply may remain in it.
        EXPECT_EQ(comparable(scanned), comparable(local)) << c.name;
    }
    EXPECT_EQ(projects(closed_url()).scan_project(project)["project_name"], "my-project");
}

}  // namespace
}  // namespace orva
