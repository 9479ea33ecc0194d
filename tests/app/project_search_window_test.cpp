// Ctrl+Shift+F in the window: the project search pane opens with the cursor in its query, and
// a match opens its file at its line.

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include "app/ui/background_work.h"
#include "app/ui/project_search_pane.h"
#include "tests/app/window_fixture.h"

namespace quillbox::test {
namespace {

using ProjectSearchWindowTest = WindowTest;

// Drives the window by keystrokes, from the shortcut to the cursor's place in the opened file. The
// window is made active first, since a widget gets the keyboard focus only in an active window.
// The search finishes in its own time, so the test waits for it before reading the results.
TEST_F(ProjectSearchWindowTest, CtrlShiftFSearchesAndAMatchOpensAtItsLine) {
    const auto project = open_two_file_project();  // a.txt "alpha\n", b.txt "beta\n"
    orva::test::write_file(project / "c.txt", "one\ntwo zebra42 three\n");
    double_click_row("a.txt");
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    editor()->setFocus();
    QTest::keySequence(editor(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    auto* pane = root->findChild<ProjectSearchPane*>("project_search");
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), pane->query());
    QTest::keyClicks(pane->query(), "zebra42");
    QTest::keyClick(pane->query(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->searching(); }, 30000));
    ASSERT_EQ(pane->results()->count(), 1);
    // The row is found by file and line, with lines counted from 1; value(0) gives null when no
    // row matches.
    QListWidgetItem* hit = pane->results()->findItems("c.txt:2:", Qt::MatchStartsWith).value(0);
    ASSERT_NE(hit, nullptr);
    pane->results()->setFocus();
    pane->results()->setCurrentItem(hit);
    QTest::keyClick(pane->results(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->current_file(), project / "c.txt");
    EXPECT_EQ(editor()->textCursor().blockNumber(), 1);
    EXPECT_EQ(editor()->textCursor().positionInBlock(), 4);
    wait_for_background_work(std::chrono::seconds(10));
}

}  // namespace
}  // namespace quillbox::test
