// The window as it opens: title, size, widgets, colours and the split.

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <set>

#include "app/ui/code_editor.h"
#include "tests/app/window_fixture.h"

namespace quillbox::test {
namespace {

QString colour(const QWidget* widget, QPalette::ColorRole role) {
    // A style sheet's colours reach a widget's palette only when it is polished, which Qt may put
    // off until the widget is shown. The call is not const, hence the cast.
    const_cast<QWidget*>(widget)->ensurePolished();
    return widget->palette().color(role).name();
}

using WindowLayoutTest = WindowTest;

TEST_F(WindowLayoutTest, OpensEmptyWithTitleAndSize) {
    EXPECT_EQ(root->windowTitle(), "ORVA Quillbox");
    EXPECT_EQ(root->size(), QSize(1280, 760));
    EXPECT_TRUE(rows().empty());
    // Even with no project there is one tab, so the editor in front exists from the start.
    EXPECT_EQ(tab_texts(), std::vector<std::string>{"untitled"});
    for (QPlainTextEdit* area : {editor(), diff_view(), ai_out(), terminal()}) {
        EXPECT_TRUE(area->toPlainText().isEmpty()) << area->objectName().toStdString();
    }
    EXPECT_TRUE(ai_entry()->text().isEmpty());
    EXPECT_EQ(policy_label()->text(), "Policy mode: suggest_only");
    EXPECT_FALSE(app->project_root());
    EXPECT_FALSE(app->current_file());
}

TEST_F(WindowLayoutTest, ButtonsStandInOrderAlongTheTop) {
    const QStringList expected{"Open project", "Save file",       "Run git status (bridge)",
                               "Git diff",     "Preview diff",    "Apply patch (confirm)",
                               "Run tests",    "Execution Policy"};
    // Starting below zero lets the first button pass even if it stands at the window's very edge.
    int previous_x = -1;
    for (const QString& text : expected) {
        QPushButton* b = button(text);
        ASSERT_NE(b, nullptr);
        // Positions are taken in the window's coordinates, so they compare whatever parent each
        // button has. Each must lie right of the one before it and above the tree.
        EXPECT_GT(b->mapTo(root.get(), QPoint()).x(), previous_x) << text.toStdString();
        EXPECT_LT(b->mapTo(root.get(), QPoint()).y(), tree()->mapTo(root.get(), QPoint()).y());
        previous_x = b->mapTo(root.get(), QPoint()).x();
    }
    EXPECT_NE(button("Ask"), nullptr);
}

TEST_F(WindowLayoutTest, ColoursFollowTheStyle) {
    EXPECT_EQ(app->bg, "#0d1117");
    EXPECT_EQ(app->fg, "#e6edf3");
    EXPECT_EQ(app->accent, "#238636");
    EXPECT_EQ(colour(button("Open project"), QPalette::Button), "#238636");
    EXPECT_EQ(colour(button("Open project"), QPalette::ButtonText), "#ffffff");
    // This button has a grey of its own, while "Open project" takes the accent colour.
    EXPECT_EQ(colour(button("Execution Policy"), QPalette::Button), "#64748b");
    EXPECT_EQ(colour(tree(), QPalette::Base), "#161b22");
    EXPECT_EQ(colour(tree(), QPalette::Text), "#e6edf3");
    EXPECT_EQ(colour(editor(), QPalette::Base), "#161b22");
    EXPECT_EQ(colour(editor(), QPalette::Text), "#e6edf3");
    EXPECT_EQ(colour(diff_view(), QPalette::Base), "#0b1220");
    EXPECT_EQ(colour(diff_view(), QPalette::Text), "#cbd5e1");
    EXPECT_EQ(colour(ai_out(), QPalette::Base), "#161b22");
    EXPECT_EQ(colour(ai_entry(), QPalette::Base), "#161b22");
    EXPECT_EQ(colour(terminal(), QPalette::Base), "#020617");
    EXPECT_EQ(colour(terminal(), QPalette::Text), "#e2e8f0");
    EXPECT_EQ(colour(policy_label(), QPalette::WindowText), "#94a3b8");
    for (QLabel* label : root->centralWidget()->findChildren<QLabel*>()) {
        // These three labels are left out of the common text colour. The policy label's own colour
        // is checked above.
        if (label != policy_label() && label != file_note() && label != diff_note()) {
            EXPECT_EQ(colour(label, QPalette::WindowText), "#e6edf3");
        }
    }
    // The checks above read palettes; this one reads a painted pixel near the window's corner, so
    // it also shows that the background is really drawn.
    QImage shot = root->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 2)).name(), "#0d1117");
}

// The colours of the pixels where `area` shows its text cursor, with the cursor held on.
std::set<std::string> cursor_colours(QMainWindow* root, QPlainTextEdit* area) {
    QApplication::setCursorFlashTime(0);  // a steady cursor: no half of a blink to miss
    root->activateWindow();
    // The text cursor is drawn only with the focus in an active window. This is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(root));
    area->setFocus();
    QCoreApplication::processEvents();
    QImage shot = area->viewport()->grab().toImage();
    std::set<std::string> colours;
    // The cursor's rectangle is in the viewport's coordinates, as the picture is. Widening it by
    // two pixels takes in some background on each side, and the intersection keeps it inside the
    // picture when the cursor stands near the edge.
    QRect box = area->cursorRect().adjusted(-2, 0, 2, 0) & shot.rect();
    // The right and bottom of a QRect are its last pixels, not one past them, so both loops
    // include them.
    for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            colours.insert(QColor(shot.pixel(x, y)).name().toStdString());
    }
    return colours;
}

TEST_F(WindowLayoutTest, TextCursorsTakeTheirColours) {
    struct Case {
        QPlainTextEdit* area;
        std::set<std::string> backgrounds;
        std::string cursor;
    } cases[] = {
        // The editor marks the cursor's line with a background of its own, which begins at
        // the text's margin, within the box looked at.
        {editor(), {"#161b22", CURRENT_LINE_BACKGROUND.name().toStdString()}, "#e6edf3"},
        {diff_view(), {"#0b1220"}, "#cbd5e1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area->objectName().toStdString());
        std::set<std::string> expected = c.backgrounds;
        expected.insert(c.cursor);
        const std::set<std::string> seen = cursor_colours(root.get(), c.area);
        // The cursor's colour has to be seen, but a background may be missing from the box.
        EXPECT_TRUE(seen.contains(c.cursor));
        // Everything seen must be among the expected colours. For the diff view that means
        // "#0b1220" and "#cbd5e1"; any third colour in the box fails. Both sets are sorted, as
        // std::includes requires.
        EXPECT_TRUE(std::includes(expected.begin(), expected.end(), seen.begin(), seen.end()))
            << testing::PrintToString(seen);
    }
}

TEST_F(WindowLayoutTest, ColumnsHaveTheirWidthsAndTheCentreGrows) {
    EXPECT_EQ(tree()->parentWidget()->width(), 240);
    EXPECT_EQ(ai_out()->parentWidget()->width(), 360);
    int centre = editor()->width();
    root->resize(1500, 760);
    QTest::qWait(20);
    EXPECT_EQ(tree()->parentWidget()->width(), 240);
    // The window grows from 1280 to 1500, by 220 pixels. The side columns keep their widths, so
    // the centre should gain nearly all of it; asking for more than 150 leaves some slack.
    EXPECT_GT(editor()->width(), centre + 150);
}

TEST_F(WindowLayoutTest, EveryTextAreaIsEditableWithUndoInTheEditor) {
    for (QPlainTextEdit* area : {editor(), diff_view(), ai_out(), terminal()}) {
        EXPECT_FALSE(area->isReadOnly());
    }
    editor()->setFocus();
    QTest::keyClicks(editor(), "hello");
    EXPECT_EQ(editor_text(), "hello");
    // Letters typed in one run merge into a single undo step, so one undo removes the whole word.
    editor()->undo();
    EXPECT_EQ(editor_text(), "");
    QTest::keyClicks(diff_view(), "typed");
    EXPECT_EQ(diff_view()->toPlainText(), "typed");
}

TEST_F(WindowLayoutTest, DraggingTheDividerResizesBothPanesThatKeepTheirScrollBars) {
    auto* split = root->findChild<QSplitter*>("split");
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->orientation(), Qt::Vertical);
    EXPECT_EQ(split->handleWidth(), 6);
    EXPECT_TRUE(split->widget(0)->isAncestorOf(editor()));
    EXPECT_TRUE(split->widget(1)->isAncestorOf(diff_view()));
    const int editor_height = editor()->height();
    const int diff_height = diff_view()->height();

    // Handle 1 is the one between panes 0 and 1. Handle 0 stands before the first pane, and Qt
    // keeps it hidden.
    QWidget* handle = split->handle(1);
    QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    // The splitter's handle follows a move only while the event says that the left button is held,
    // so the event is built by hand with that button among those pressed. It goes 120 pixels up
    // from the start.
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), start.y() - 120),
                     handle->mapToGlobal(QPointF(start.x(), start.y() - 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), start.y() - 120));

    // What the editor loses the diff view gains, within two pixels for rounding.
    EXPECT_NEAR(editor()->height(), editor_height - 120, 2);
    EXPECT_NEAR(diff_view()->height(), diff_height + 120, 2);
    for (QPlainTextEdit* area : {editor(), diff_view()}) {
        // Both panes are empty here, so their bars must stand even with nothing to scroll.
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    }
}

TEST_F(WindowLayoutTest, ScrollBarsFollowTheirTextAreas) {
    std::string long_text;
    for (int i = 0; i < 500; ++i)
        long_text += "line " + std::to_string(i) + "\n";
    edit_editor(long_text);
    QScrollBar* bar = editor()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    // The bar counts in lines: with n lines in view its maximum is about 500 - n, so halfway the
    // top line is near 250 - n/2. That is well past 100 for a pane of ordinary height.
    EXPECT_GT(editor()->cursorForPosition(QPoint(5, 5)).blockNumber(), 100);
    editor()->moveCursor(QTextCursor::Start);
    editor()->ensureCursorVisible();
    // Moving the cursor back to the start must take the bar with it, all the way to the top.
    EXPECT_EQ(bar->value(), 0);
}

// How dark a widget looks: the mean of its pixels' lightness, 0 to 255.
int mean_lightness(QWidget* widget) {
    QImage shot = widget->grab().toImage();
    long long sum = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            sum += QColor(shot.pixel(x, y)).lightness();
    }
    // A picture that could not be taken counts as the lightest value, so a check for darkness
    // fails on it, and the division by zero pixels is never reached.
    return shot.isNull() ? 255 : static_cast<int>(sum / (shot.width() * shot.height()));
}

TEST_F(WindowLayoutTest, EveryPaneHasDarkScrollBarsThatLineUp) {
    auto project = dir / "project";
    // A hundred files are more than the tree can show at once, so it needs its bar.
    for (int i = 0; i < 100; ++i)
        orva::test::write_file(project / ("f" + std::to_string(i)), "");
    open_project(project);
    QTest::qWait(20);  // the list shows its bar once its rows are laid out
    for (QAbstractScrollArea* pane : std::initializer_list<QAbstractScrollArea*>{
             tree(), editor(), diff_view(), ai_out(), terminal()}) {
        SCOPED_TRACE(pane->objectName().toStdString());
        ASSERT_TRUE(pane->verticalScrollBar()->isVisible());
        // The mean covers the bar's track and its handle together, so a light bar of the standard
        // look would go over the limit.
        EXPECT_LT(mean_lightness(pane->verticalScrollBar()), 60);
    }
    QScrollBar* editor_bar = editor()->verticalScrollBar();
    QScrollBar* diff_bar = diff_view()->verticalScrollBar();
    // The editor and the diff view stand one above the other; equal left edges and equal widths
    // make their bars one straight column.
    EXPECT_EQ(editor_bar->mapTo(root.get(), QPoint()).x(),
              diff_bar->mapTo(root.get(), QPoint()).x());
    EXPECT_EQ(editor_bar->width(), diff_bar->width());
}

// The window's dark label and button styles stay inside it: the message boxes and the folder
// chooser, which are its children too, keep the standard look throughout.
TEST_F(WindowLayoutTest, TheWindowsStylesDoNotReachItsDialogs) {
    QMessageBox box(QMessageBox::Warning, "Quillbox", "No file open.", QMessageBox::Ok, root.get());
    QFileDialog chooser(root.get());
    // Only Qt's own chooser is made of widgets that can be looked up below; a native one would
    // have no labels or buttons to find.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // This box has no parent, so the window's style sheet cannot reach it. Its colours serve as
    // the standard, with no fixed values that would depend on the platform's palette.
    QMessageBox plain(QMessageBox::Warning, "Quillbox", "No file open.", QMessageBox::Ok);
    const QString standard_text = colour(plain.findChild<QLabel*>(), QPalette::WindowText);
    const QString standard_button = colour(plain.findChild<QPushButton*>(), QPalette::Button);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&box, &chooser}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        for (QLabel* label : dialog->findChildren<QLabel*>())
            EXPECT_EQ(colour(label, QPalette::WindowText), standard_text);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            EXPECT_EQ(colour(b, QPalette::Button), standard_button);
    }
}

}  // namespace
}  // namespace quillbox::test
