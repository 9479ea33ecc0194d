// The menu bar, the keys, the title and what the window says of the file in front: everything
// is reachable without a mouse, and every control says what it is.

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <set>

#include "app/ui/window_menus.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

using WindowKeysTest = WindowTest;

// The set of keys is filled across all the menus, so a key given twice is found even when its two
// entries stand in different menus.
TEST_F(WindowKeysTest, TheMenuBarHoldsEveryActionWithAKeyAndAMnemonic) {
    QStringList titles;
    for (QAction* menu : root->menuBar()->actions()) {
        titles.append(menu->text());
    }
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Project", "&Tools"}));
    std::set<QString> keys;
    for (QAction* menu : root->menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            // A separator has nothing to choose, and an entry with a submenu only opens it, so
            // neither needs a key. The loop does not go down into submenus.
            if (action->isSeparator() || action->menu() != nullptr) {
                continue;
            }
            SCOPED_TRACE(action->text().toStdString());
            EXPECT_TRUE(action->text().contains('&'));
            const QList<QKeySequence> action_keys = keys_of(action);
            // An entry without a key ends the test here, since the loop below would pass over an
            // empty list without a word.
            ASSERT_FALSE(action_keys.isEmpty());
            // No two entries share a key.
            for (const QKeySequence& key : action_keys) {
                // The insertion reports false when the key's text is already in the set, which is
                // how a shared key shows.
                EXPECT_TRUE(keys.insert(key.toString()).second) << key.toString().toStdString();
            }
        }
    }
    // Each button of the window is also an entry, its key named in the button's tip.
    for (const char* text :
         {"Open project", "Save file", "Run git status (bridge)", "Git diff", "Preview diff",
          "Apply patch (confirm)", "Run tests", "Execution Policy", "Ask"}) {
        SCOPED_TRACE(text);
        QPushButton* b = button(QString::fromLatin1(text));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->toolTip().contains(QStringLiteral("Ctrl+"))) << b->toolTip().toStdString();
    }
}

TEST_F(WindowKeysTest, KeysSwitchAndCloseTabsAndTheTitleNamesTheFileInFront) {
    auto project = open_two_file_project();
    // With a project open but no file loaded, the title leaves out the file's part and starts with
    // the project.
    EXPECT_EQ(root->windowTitle(), "project \u2014 ORVA Quillbox");
    double_click_row("a.txt");
    double_click_row("b.txt");
    EXPECT_EQ(root->windowTitle(), "b.txt \u2014 project \u2014 ORVA Quillbox");
    editor()->setFocus();
    // The file opened last, b.txt, is in front in the last of two tabs, so Ctrl+Tab has to wrap
    // round to a.txt, and Ctrl+Shift+Tab wraps back to b.txt. The third key leaves a.txt in front
    // for the edit below. The editor is looked up again for each key, because each switch puts
    // another one in front.
    QTest::keyClick(editor(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(app->current_file(), project / "a.txt");
    QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(app->current_file(), project / "b.txt");
    QTest::keyClick(editor(), Qt::Key_Tab, Qt::ControlModifier);

    edit_editor("alpha, edited\n");
    EXPECT_EQ(root->windowTitle(), "a.txt \u25cf \u2014 project \u2014 ORVA Quillbox");
    EXPECT_EQ(tab_texts(), (std::vector<std::string>{"a.txt \u25cf", "b.txt"}));

    QTest::keyClick(editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(root->windowTitle(), "a.txt \u2014 project \u2014 ORVA Quillbox");
    EXPECT_EQ(root->statusBar()->currentMessage(), "Saved a.txt");

    // The save above took the edited mark away, so this tab closes without a question. The empty
    // list of dialogs at the end shows that none came up at any step.
    QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(tab_texts(), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(root->windowTitle(), "b.txt \u2014 project \u2014 ORVA Quillbox");
    EXPECT_TRUE(shown.empty());
}

// After a save the preview never shows the saved text as "(edited)".
TEST_F(WindowKeysTest, ASaveRefreshesThePreview) {
    auto project = open_two_file_project();
    double_click_row("a.txt");
    edit_editor("alpha, edited\n");
    click("Preview diff");
    // The preview must show the edit first. Otherwise the last check could pass on a preview that
    // had never changed.
    ASSERT_NE(diff_text().find("(edited)"), std::string::npos);
    click("Save file");
    EXPECT_EQ(diff_text(), "(no changes)");
}

TEST_F(WindowKeysTest, EveryControlHasAnAccessibleNameAndShowsItsFocus) {
    for (QWidget* widget : root->centralWidget()->findChildren<QWidget*>()) {
        // Buttons, line edits and scroll areas, which take in the text panes and the tree, count
        // as controls. Other widgets that can take the focus are passed over.
        const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<QAbstractScrollArea*>(widget) != nullptr ||
                             qobject_cast<QLineEdit*>(widget) != nullptr;
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible() || !control) {
            continue;
        }
        SCOPED_TRACE(widget->objectName().toStdString() + " " + widget->metaObject()->className());
        if (widget->parentWidget() != nullptr &&
            qobject_cast<QTabBar*>(widget->parentWidget()) != nullptr) {
            continue;  // a tab's close button, which the tab bar names
        }
        EXPECT_FALSE(widget->accessibleName().isEmpty());
    }
    // A button with the focus looks otherwise than without it.
    root->activateWindow();
    // A widget in an inactive window does not get the keyboard focus, so the pictures below would
    // not differ.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    QPushButton* save = button("Save file");
    // The comparison rests on the button not having the focus yet when this first picture is
    // taken.
    const QImage before = save->grab().toImage();
    save->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_NE(save->grab().toImage(), before);
}

// Started to edit a file for another program, the window says when that file's tab closes.
TEST_F(WindowKeysTest, AWaitedFileSaysWhenItsTabCloses) {
    auto project = open_two_file_project();
    QSignalSpy done(app.get(), &QuillboxApp::waited_files_closed);
    // The wait is set before either file is opened, and names only a.txt.
    app->wait_for({project / "a.txt"});
    app->open_file(project / "a.txt");
    app->open_file(project / "b.txt");
    trigger("Close tab");  // b.txt's
    // The file opened last is in front and closes first. It is not waited for, so no signal may
    // come yet; closing a.txt next brings exactly one.
    EXPECT_EQ(done.count(), 0);
    trigger("Close tab");
    EXPECT_EQ(done.count(), 1);
}

TEST_F(WindowKeysTest, GoToFileOpensAFileByLettersOfItsPath) {
    auto project = dir / "project";
    orva::test::write_file(project / "src" / "ui" / "main_window.cpp", "window\n");
    orva::test::write_file(project / "src" / "main.cpp", "main\n");
    // This file must stay out of the list: the comparison below expects the two source files and
    // nothing from .git.
    orva::test::write_file(project / ".git" / "config", "");
    open_project(project);
    QTest::keyClick(root.get(), Qt::Key_P, Qt::ControlModifier);
    auto* filter = root->findChild<QLineEdit*>("go_to_file_filter");
    auto* list = root->findChild<QListWidget*>("go_to_file_list");
    ASSERT_NE(filter, nullptr);
    // The list may still be filling after the key, so the test gives it up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() > 0; }, 10000));
    std::set<std::string> listed;
    for (int i = 0; i < list->count(); ++i)
        listed.insert(list->item(i)->text().toStdString());
    EXPECT_EQ(listed, (std::set<std::string>{"src/main.cpp", "src/ui/main_window.cpp"}));
    // The letters match in order and whatever their case: "s" in src, "u" in ui, then "m" and "w"
    // in main_window. There is no "u" in src/main.cpp, so one entry is left for Return to open.
    QTest::keyClicks(filter, "SUmw");
    ASSERT_EQ(list->count(), 1);
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(app->current_file(), project / "src" / "ui" / "main_window.cpp");
    EXPECT_EQ(editor_text(), "window\n");
}

}  // namespace
}  // namespace quillbox::test
