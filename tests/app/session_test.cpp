// The session: a start with no argument brings back the last project, its files, the one in
// front and where each was; the File menu lists the recent projects.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <filesystem>

#include "app/core/session.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

// Each window test works across a restart: one window leaves its state in the session file under
// the appdata folder, and a second window built over the same folder has to read it back. The
// damaged-file test writes that file by hand instead. The store's own test needs no window and
// drives saving and loading directly.
class SessionTest : public WindowTest {
protected:
    fs::path session_file() const { return SessionStore::path_in(appdata_dir / "ORVA"); }

    // A new window, as a start with no argument makes it.
    void restart() {
        // Run by hand here and again by GoogleTest after the test body, so the fixture's teardown
        // has to bear repeated calls.
        TearDown();
        // Messages of the old window are dropped, so a later check of `shown` speaks only of the
        // restarted one.
        shown.clear();
        start_window();
        app->reopen_last_session();
        wait_for_listing();
        EXPECT_TRUE(QTest::qWaitFor([this] { return app->requests_running() == 0; }, 20000));
    }
};

TEST_F(SessionTest, AStartWithNoArgumentBringsBackTheLastProjectAsItWasLeft) {
    auto project = dir / "project";
    std::string long_text;
    for (int i = 0; i < 300; ++i)
        long_text += "line " + std::to_string(i) + "\n";
    orva::test::write_file(project / "long.txt", long_text);
    orva::test::write_file(project / "short.txt", "short\n");
    orva::test::write_file(project / "gone.txt", "soon gone\n");
    open_project(project);
    double_click_row("long.txt");
    QTextCursor cursor(editor()->document());
    cursor.setPosition(1234);
    editor()->setTextCursor(cursor);
    editor()->verticalScrollBar()->setValue(150);
    double_click_row("gone.txt");
    double_click_row("short.txt");
    // The front tab is not the one opened last, so the two can't be confused after the restart.
    tabs()->setCurrentIndex(0);
    EXPECT_TRUE(root->close());
    // Deleted only after the window closed with it open; the restart must drop its tab without a
    // message.
    fs::remove(project / "gone.txt");

    restart();
    EXPECT_EQ(app->project_root(), project);
    EXPECT_EQ(tab_texts(), (std::vector<std::string>{"long.txt", "short.txt"}));
    EXPECT_EQ(app->current_file(), project / "long.txt");
    EXPECT_EQ(editor()->textCursor().position(), 1234);
    EXPECT_EQ(editor()->verticalScrollBar()->value(), 150);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SessionTest, ADamagedSessionFileStartsEmpty) {
    // In turn: no JSON, a list at the top, a number for a path, and a sound entry whose folder
    // does not exist.
    for (const char* text : {"{not json", "[1, 2]", R"({"last_project": 7})",
                             R"({"last_project": "/nowhere/at/all", "projects": {}})"}) {
        SCOPED_TRACE(text);
        orva::test::write_file(session_file(), text);
        restart();
        EXPECT_FALSE(app->project_root());
        EXPECT_EQ(tab_texts(), std::vector<std::string>{"untitled"});
    }
}

TEST(SessionStore, EachProjectKeepsItsOwnFilesAndTheLastOneIsRemembered) {
    orva::test::TempDir dir;
    SessionStore store(SessionStore::path_in(dir / "ORVA"));
    EXPECT_FALSE(store.last_project());
    const ProjectSession first{{{"/p/a.txt", 3, 1}, {"/p/b.txt", 0, 0}}, 1};
    const ProjectSession second{{{"/q/\xc3\xa9.txt", 5, 0}}, 0};
    store.save("/p", first);
    store.save("/q", second);
    EXPECT_EQ(store.last_project(), fs::path("/q"));
    EXPECT_EQ(store.project("/p"), first);
    EXPECT_EQ(store.project("/q"), second);
    // An unknown project gives an empty session, not an error.
    EXPECT_EQ(store.project("/r"), ProjectSession{});
    // Entries that make no sense are passed over, and a front out of range is none.
    orva::test::write_file(SessionStore::path_in(dir / "ORVA"),
                           R"({"last_project": "/p", "projects": {"/p": {"files": [)"
                           R"({"path": ""}, 7, {"path": "/p/x", "cursor": "far"}], "front": 4}}})");
    // The same store sees the rewritten file. The empty path and the 7 are dropped, "far" becomes
    // cursor 0, and front 4 becomes -1.
    EXPECT_EQ(store.project("/p"), (ProjectSession{{{"/p/x", 0, 0}}, -1}));
}

TEST_F(SessionTest, TheFileMenuListsRecentProjectsMostRecentFirst) {
    for (const char* name : {"older", "newer"}) {
        fs::create_directories(dir / name);
        open_project(dir / name);
    }
    QMenu* recent = nullptr;
    for (QMenu* menu : root->menuBar()->findChildren<QMenu*>()) {
        if (menu->title() == "&Recent projects")
            recent = menu;
    }
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent->actions().size() == 2; }, 10000));
    EXPECT_EQ(recent->actions()[0]->text().toStdString(), "&1 " + (dir / "newer").string());
    EXPECT_EQ(recent->actions()[1]->text().toStdString(), "&2 " + (dir / "older").string());
    // The second entry is chosen because the first is already open.
    recent->actions()[1]->trigger();
    wait_for_listing();
    EXPECT_TRUE(QTest::qWaitFor([this] { return app->requests_running() == 0; }, 20000));
    EXPECT_EQ(app->project_root(), dir / "older");
}

}  // namespace
}  // namespace quillbox::test
