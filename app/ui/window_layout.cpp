#include "app/ui/window_layout.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include "app/ui/text_area.h"
#include "app/ui/window_style.h"

namespace quillbox {

namespace {

constexpr int LEFT_WIDTH = 240;
constexpr int RIGHT_WIDTH = 360;
constexpr int DIVIDER = 6;
constexpr int TREE_ROWS = 28;
constexpr int DIFF_ROWS = 10;
constexpr int AI_OUT_ROWS = 22;
constexpr int TERMINAL_ROWS = 12;

// Each widget is named before a layout or the split takes it in: the style sheet matches
// widgets by object name, and its rules are not matched again when a name changes later.
QFrame* frame(const char* name) {
    auto* f = new QFrame;
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

QLabel* label(const QString& text, const char* name = nullptr) {
    auto* l = new QLabel;
    if (name != nullptr) {
        l->setObjectName(QString::fromLatin1(name));
    }
    l->setText(text);
    return l;
}

// A tree whose requested height is a number of rows.
class RowsTree : public QTreeView {
public:
    RowsTree(int rows, const char* name) : rows_(rows) { setObjectName(QString::fromLatin1(name)); }
    QSize sizeHint() const override {
        return {QTreeView::sizeHint().width(),
                rows_ * fontMetrics().lineSpacing() + 2 * frameWidth()};
    }

private:
    int rows_;
};

// Row 1: the buttons against the left edge, 4 pixels either side of each.
void build_top(QFrame* top, WindowWidgets& w) {
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(8 + 4, 6, 8 + 4, 6);
    row->setSpacing(2 * 4);
    auto button = [&](const char* text, const char* name = nullptr) {
        auto* b = new QPushButton;
        if (name != nullptr) {
            b->setObjectName(QString::fromLatin1(name));
        }
        b->setText(QString::fromLatin1(text));
        row->addWidget(b);
        return b;
    };
    w.open_project = button("Open project");
    w.save_file = button("Save file");
    w.git_status = button("Run git status (bridge)");
    w.git_diff = button("Git diff");
    w.preview_diff = button("Preview diff");
    w.apply_patch = button("Apply patch (confirm)");
    w.run_tests = button("Run tests");
    w.execution_policy = button("Execution Policy", "policy_button");
    row->addStretch(1);
}

void build_left(QFrame* left, WindowWidgets& w) {
    left->setFixedWidth(LEFT_WIDTH);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(QStringLiteral("Project tree")), 0, Qt::AlignLeft);
    w.tree = new RowsTree(TREE_ROWS, "tree");
    w.tree->setSelectionMode(QAbstractItemView::SingleSelection);
    w.tree->setHeaderHidden(true);
    w.tree->setUniformRowHeights(true);  // keeps a folder of many thousand entries quick
    column->addWidget(w.tree, 1);
}

// The editor pane: the tabs of the open files, each an editor with its scroll bar at the
// right edge, and the empty label.
void build_editor_pane(QFrame* ed_row, WindowWidgets& w) {
    auto* row = new QHBoxLayout(ed_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    w.tabs = new QTabWidget;
    w.tabs->setObjectName(QStringLiteral("tabs"));
    w.tabs->setDocumentMode(true);
    w.tabs->setTabsClosable(true);
    w.tabs->setMovable(true);
    w.tabs->tabBar()->setObjectName(QStringLiteral("tab_bar"));
    w.tabs->tabBar()->setExpanding(false);
    w.tabs->tabBar()->setElideMode(Qt::ElideMiddle);
    w.tabs->tabBar()->setDrawBase(false);  // a light line across the dark window otherwise
    row->addWidget(w.tabs, 1);
    // The empty label gets what the editor leaves, which is nothing: any width here would
    // move the editor's scroll bar out of line with the preview's.
    QLabel* empty = label(QString());
    empty->setFixedWidth(0);
    row->addWidget(empty, 0, Qt::AlignTop);
}

// A label that stays hidden until it has something to say.
QLabel* note(const char* name) {
    QLabel* l = label(QString(), name);
    l->setWordWrap(true);
    l->hide();
    return l;
}

void build_diff_pane(QFrame* diff_row, WindowWidgets& w) {
    auto* column = new QVBoxLayout(diff_row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(QStringLiteral("Diff preview")), 0, Qt::AlignLeft);
    w.diff_note = note("diff_note");
    column->addWidget(w.diff_note);
    w.diff_view = new TextArea(DIFF_ROWS, QStringLiteral("diff_view"), QColor(DIFF_FOREGROUND));
    column->addWidget(w.diff_view, 1);
}

void build_center(QFrame* center, WindowWidgets& w) {
    auto* column = new QVBoxLayout(center);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(QStringLiteral("Editor")), 0, Qt::AlignLeft);
    w.file_note = note("file_note");
    column->addWidget(w.file_note);
    w.split = new QSplitter;
    w.split->setObjectName(QStringLiteral("split"));
    w.split->setOrientation(Qt::Vertical);
    w.split->setHandleWidth(DIVIDER);
    w.split->setChildrenCollapsible(false);
    column->addWidget(w.split, 1);
    QFrame* ed_row = frame("ed_row");
    w.split->addWidget(ed_row);
    build_editor_pane(ed_row, w);
    QFrame* diff_row = frame("diff_row");
    w.split->addWidget(diff_row);
    build_diff_pane(diff_row, w);
    w.split->setStretchFactor(0, 1);
    w.split->setStretchFactor(1, 1);
}

void build_right(QFrame* right, WindowWidgets& w) {
    right->setFixedWidth(RIGHT_WIDTH);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(QStringLiteral("AI (Summit)")), 0, Qt::AlignLeft);
    column->addSpacing(4);
    w.ai_entry = new QLineEdit;
    w.ai_entry->setObjectName(QStringLiteral("ai_entry"));
    column->addWidget(w.ai_entry);
    column->addSpacing(4);
    w.ask = new QPushButton(QStringLiteral("Ask"));
    column->addWidget(w.ask);
    column->addSpacing(6);
    w.ai_out = new TextArea(AI_OUT_ROWS, QStringLiteral("ai_out"));
    column->addWidget(w.ai_out, AI_OUT_ROWS);
    column->addSpacing(6 + 8);  // below the AI output, then above the terminal's label
    column->addWidget(label(QStringLiteral("Terminal / Test output")), 0, Qt::AlignLeft);
    w.terminal = new TextArea(TERMINAL_ROWS, QStringLiteral("terminal"));
    column->addWidget(w.terminal, TERMINAL_ROWS);
    column->addSpacing(4);
    w.policy_label = label(QString(), "policy_label");
    column->addWidget(w.policy_label, 0, Qt::AlignLeft);
}

}  // namespace

WindowWidgets build_window_layout(QMainWindow* root) {
    WindowWidgets w{};
    // The window takes its style before any widget does: polishing the window later would
    // hand its own palette down over the colours that its widgets took from the sheet.
    root->ensurePolished();
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("central"));
    root->setCentralWidget(central);
    auto* window = new QVBoxLayout(central);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);

    QFrame* top = frame("top");
    window->addWidget(top);
    build_top(top, w);

    QFrame* body = frame("body");
    window->addWidget(body, 1);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(8, 4, 8, 4);
    columns->setSpacing(0);
    QFrame* left = frame("left");
    columns->addWidget(left);
    build_left(left, w);
    QFrame* center = frame("center");
    columns->addWidget(center, 1);
    build_center(center, w);
    QFrame* right = frame("right");
    columns->addWidget(right);
    build_right(right, w);
    return w;
}

}  // namespace quillbox
