// The View menu's settings on a real window: the zoom (its keys, Ctrl+wheel, the menu), white
// space and the ruler hold for every tab, those opened later too, and are kept for the next
// start in the settings file.

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include "app/core/view_settings.h"
#include "app/ui/code_editor.h"
#include "orva_core/json_text.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

class ViewMenuTest : public WindowTest {
protected:
    fs::path settings_file() const { return view_settings_path(appdata_dir / "ORVA"); }
    CodeEditor* tab(int index) const { return static_cast<CodeEditor*>(tabs()->widget(index)); }
    void wheel_up(QWidget* widget) {
        const QPointF at(10, 10);
        QWheelEvent event(at, widget->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
    }
};

TEST_F(ViewMenuTest, TheViewHoldsForEveryTabAndIsKeptForTheNextStart) {
    const fs::path project = open_two_file_project();
    double_click_row("a.txt");
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    editor()->setFocus();
    QTest::keySequence(editor(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    wheel_up(editor()->viewport());
    trigger("Zoom in");
    EXPECT_EQ(tab(0)->zoom(), 3);
    trigger("Show white space");
    number_answers.push_back(80);
    trigger("Ruler at column\u2026");

    double_click_row("b.txt");  // a tab opened later shows the same
    ASSERT_EQ(tabs()->count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tab(i)->zoom(), 3);
        EXPECT_TRUE(tab(i)->shows_white_space());
        EXPECT_EQ(tab(i)->ruler_column(), 80);
    }
    trigger("Zoom out");  // in the tab in front, and so in the other
    EXPECT_EQ(tab(0)->zoom(), 2);

    const orva::Json kept = orva::json_text::read_file(settings_file());
    EXPECT_EQ(kept, (orva::Json{{"zoom", 2}, {"show_white_space", true}, {"ruler_column", 80}}));

    TearDown();
    start_window();
    EXPECT_EQ(tab(0)->zoom(), 2);
    EXPECT_TRUE(tab(0)->shows_white_space());
    EXPECT_EQ(tab(0)->ruler_column(), 80);
    trigger("Actual size");
    trigger("Ruler at column\u2026");  // cancelled: the ruler stays
    EXPECT_EQ(tab(0)->zoom(), 0);
    EXPECT_EQ(tab(0)->ruler_column(), 80);
}

TEST(ViewSettingsFile, ValuesThatMakeNoSenseTakeTheirDefaults) {
    orva::test::TempDir dir;
    const fs::path file = dir / "view.json";
    const ViewSettings defaults;
    EXPECT_EQ(read_view_settings(file, -8, 24), defaults);  // no file
    struct Case {
        const char* text;
        ViewSettings expected;
    };
    for (const Case& c : {
             Case{"{not json", defaults},
             Case{"[3]", defaults},
             Case{R"({"zoom": 30, "show_white_space": "yes", "ruler_column": -1})", defaults},
             Case{R"({"zoom": 2.5, "ruler_column": 1001})", defaults},
             Case{R"({"zoom": -8, "show_white_space": true, "ruler_column": 120})",
                  {-8, true, 120}},
         }) {
        SCOPED_TRACE(c.text);
        orva::test::write_file(file, c.text);
        EXPECT_EQ(read_view_settings(file, -8, 24), c.expected);
    }
    // A change keeps the keys it does not know.
    orva::test::write_file(file, R"({"theme": "dark", "zoom": 1})");
    write_view_settings(file, {4, false, 0});
    EXPECT_EQ(
        orva::json_text::read_file(file),
        (orva::Json{
            {"theme", "dark"}, {"zoom", 4}, {"show_white_space", false}, {"ruler_column", 0}}));
}

}  // namespace
}  // namespace quillbox::test
