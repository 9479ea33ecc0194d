#include "app/ui/window_layout.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>

#include "app/ui/text_area.h"

namespace quillbox {

namespace {

constexpr int LEFT_WIDTH = 240;
constexpr int RIGHT_WIDTH = 360;
constexpr int DIVIDER = 6;
constexpr int EDITOR_ROWS = 24;
constexpr int TREE_ROWS = 28;
constexpr int DIFF_ROWS = 10;
constexpr int AI_OUT_ROWS = 22;
constexpr int TERMINAL_ROWS = 12;

QFrame* frame(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name != nullptr) {
        l->setObjectName(QString::fromLatin1(name));
    }
    return l;
}

// A list whose requested height is a number of rows.
class RowsList : public QListWidget {
public:
    RowsList(int rows, QWidget* parent) : QListWidget(parent), rows_(rows) {}
    QSize sizeHint() const override {
        return {QListWidget::sizeHint().width(),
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
    auto button = [&](const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), top);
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
    w.execution_policy = button("Execution Policy");
    w.execution_policy->setObjectName(QStringLiteral("policy_button"));
    row->addStretch(1);
}

void build_left(QFrame* left, WindowWidgets& w) {
    left->setFixedWidth(LEFT_WIDTH);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(QStringLiteral("Project tree"), left), 0, Qt::AlignLeft);
    w.tree = new RowsList(TREE_ROWS, left);
    w.tree->setObjectName(QStringLiteral("tree"));
    w.tree->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(w.tree, 1);
}

// The editor pane: the text area with its scroll bar at the right edge, and the empty label.
QFrame* build_editor_pane(QSplitter* split, WindowWidgets& w) {
    QFrame* ed_row = frame("ed_row", split);
    auto* row = new QHBoxLayout(ed_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    w.editor = new TextArea(EDITOR_ROWS, ed_row);
    w.editor->setObjectName(QStringLiteral("editor"));
    w.editor->setUndoRedoEnabled(true);
    row->addWidget(w.editor, 1);
    row->addWidget(label(QString(), ed_row), 0, Qt::AlignTop);
    return ed_row;
}

QFrame* build_diff_pane(QSplitter* split, WindowWidgets& w) {
    QFrame* diff_row = frame("diff_row", split);
    auto* column = new QVBoxLayout(diff_row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(QStringLiteral("Diff preview"), diff_row), 0, Qt::AlignLeft);
    w.diff_view = new TextArea(DIFF_ROWS, diff_row);
    w.diff_view->setObjectName(QStringLiteral("diff_view"));
    column->addWidget(w.diff_view, 1);
    return diff_row;
}

void build_center(QFrame* center, WindowWidgets& w) {
    auto* column = new QVBoxLayout(center);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(QStringLiteral("Editor"), center), 0, Qt::AlignLeft);
    w.split = new QSplitter(Qt::Vertical, center);
    w.split->setObjectName(QStringLiteral("split"));
    w.split->setHandleWidth(DIVIDER);
    w.split->setChildrenCollapsible(false);
    w.split->addWidget(build_editor_pane(w.split, w));
    w.split->addWidget(build_diff_pane(w.split, w));
    w.split->setStretchFactor(0, 1);
    w.split->setStretchFactor(1, 1);
    column->addWidget(w.split, 1);
}

void build_right(QFrame* right, WindowWidgets& w) {
    right->setFixedWidth(RIGHT_WIDTH);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(QStringLiteral("AI (Summit)"), right), 0, Qt::AlignLeft);
    column->addSpacing(4);
    w.ai_entry = new QLineEdit(right);
    w.ai_entry->setObjectName(QStringLiteral("ai_entry"));
    column->addWidget(w.ai_entry);
    column->addSpacing(4);
    w.ask = new QPushButton(QStringLiteral("Ask"), right);
    column->addWidget(w.ask);
    column->addSpacing(6);
    w.ai_out = new TextArea(AI_OUT_ROWS, right);
    w.ai_out->setObjectName(QStringLiteral("ai_out"));
    column->addWidget(w.ai_out, AI_OUT_ROWS);
    column->addSpacing(6 + 8);  // below the AI output, then above the terminal's label
    column->addWidget(label(QStringLiteral("Terminal / Test output"), right), 0, Qt::AlignLeft);
    w.terminal = new TextArea(TERMINAL_ROWS, right);
    w.terminal->setObjectName(QStringLiteral("terminal"));
    column->addWidget(w.terminal, TERMINAL_ROWS);
    column->addSpacing(4);
    w.policy_label = label(QString(), right, "policy_label");
    column->addWidget(w.policy_label, 0, Qt::AlignLeft);
}

}  // namespace

WindowWidgets build_window_layout(QMainWindow* root) {
    WindowWidgets w{};
    auto* central = new QWidget(root);
    central->setObjectName(QStringLiteral("central"));
    auto* window = new QVBoxLayout(central);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);

    QFrame* top = frame("top", central);
    build_top(top, w);
    window->addWidget(top);

    QFrame* body = frame("body", central);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(8, 4, 8, 4);
    columns->setSpacing(0);
    QFrame* left = frame("left", body);
    QFrame* center = frame("center", body);
    QFrame* right = frame("right", body);
    build_left(left, w);
    build_center(center, w);
    build_right(right, w);
    columns->addWidget(left);
    columns->addWidget(center, 1);
    columns->addWidget(right);
    window->addWidget(body, 1);

    root->setCentralWidget(central);
    return w;
}

}  // namespace quillbox
