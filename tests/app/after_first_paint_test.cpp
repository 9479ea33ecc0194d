// What the window builds after its first frame: the work runs once, after that frame, and
// the parts it builds work all the same when they are used before it has run.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <memory>
#include <set>
#include <string>

#include "app/ui/after_first_paint.h"
#include "app/ui/project_search_pane.h"
#include "tests/app/window_fixture.h"

namespace quillbox::test {
namespace {

TEST(AfterFirstPaint, RunsOnceOnTheTurnAfterTheWindowsFirstPaint) {
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    bool painted_before = false;
    after_first_paint(&window, &window, [&] {
        ++runs;
        painted_before = window.isVisible();
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "ran before the window was shown";
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    EXPECT_TRUE(painted_before);
    window.repaint();
    window.hide();
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, NothingRunsOnceItsContextHasGone) {
    QWidget window;
    int runs = 0;
    auto context = std::make_unique<QObject>();
    after_first_paint(&window, context.get(), [&] { ++runs; });
    context.reset();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
}

// A window that is built and never shown, so never painted: what it puts off until its first
// frame is built when it is first used.
class NeverPaintedWindowTest : public WindowTest {
protected:
    void SetUp() override {
        root = std::make_unique<QMainWindow>();
        app = std::make_unique<QuillboxApp>(root.get(), recording_dialogs(), sdk_paths(), timers);
        project = dir / "project";
        orva::test::write_file(project / "src" / "main.cpp", "int main() { return 42; }\n");
        app->open_project(project);
        ASSERT_TRUE(QTest::qWaitFor([this] { return app->requests_running() == 0; }, 30000));
    }

    std::filesystem::path project;
};

TEST_F(NeverPaintedWindowTest, GoToFileListsTheProjectOpenedBeforeIt) {
    trigger("Go to file\u2026");
    auto* list = root->findChild<QListWidget*>("go_to_file_list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() > 0; }, 10000));
    std::set<std::string> listed;
    for (int i = 0; i < list->count(); ++i) {
        listed.insert(list->item(i)->text().toStdString());
    }
    EXPECT_TRUE(listed.contains("src/main.cpp"));
    // The list is made afresh when it opens (the vault may have come meanwhile): the file is
    // chosen by its name once the fresh list shows it alone.
    auto* filter = root->findChild<QLineEdit*>("go_to_file_filter");
    QTest::keyClicks(filter, "src/main.cpp");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->count() == 1 && list->item(0)->text() == "src/main.cpp"; }, 10000));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(app->current_file(), project / "src" / "main.cpp");
}

TEST_F(NeverPaintedWindowTest, TheProjectSearchSearchesTheProjectOpenedBeforeIt) {
    EXPECT_EQ(root->findChild<ProjectSearchPane*>("project_search"), nullptr);
    trigger("Search the project\u2026");
    auto* pane = root->findChild<ProjectSearchPane*>("project_search");
    ASSERT_NE(pane, nullptr);
    pane->query()->setText("return 42");
    QTest::keyClick(pane->query(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->searching(); }, 30000));
    ASSERT_EQ(pane->results()->count(), 1);
    EXPECT_TRUE(pane->results()->item(0)->text().startsWith("src/main.cpp:1:"))
        << pane->results()->item(0)->text().toStdString();
}

using DeferredPartsTest = WindowTest;

TEST_F(DeferredPartsTest, TheFirstFrameIsFollowedByThePartsItDidNotNeed) {
    // The fixture's window is shown: once painted, the parts are there unasked.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return root->findChild<ProjectSearchPane*>("project_search") != nullptr &&
               root->findChild<QListWidget*>("go_to_file_list") != nullptr;
    }));
}

}  // namespace
}  // namespace quillbox::test
