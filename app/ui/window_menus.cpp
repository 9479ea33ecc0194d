/*
 * Fills a main window's menu bar and returns pointers to its menus and actions. One builder for
 * each top-level menu adds its entries in the order they appear and stores them in the shared
 * WindowMenus. An entry either has real window shortcuts, with Edit entries also calling a slot on
 * the focused text widget, or only carries its key in its text. keys_of reads both forms, so the
 * label format made here and the parsing there must change together.
 */
#include "app/ui/window_menus.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace quillbox {

namespace {

QAction* add(QMenu* menu, const char* text, const QList<QKeySequence>& keys = {}) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// A platform may bind several sequences to one standard key, and the entry then answers to each of
// them.
QAction* add(QMenu* menu, const char* text, QKeySequence::StandardKey key) {
    return add(menu, text, QKeySequence::keyBindings(key));
}

// An entry for keys that the editor in front takes itself (one editor a tab, each with its
// find bar): a shortcut of the window's as well would make the key ambiguous, so the entry
// only names the key, as the menu shows a shortcut.
QAction* add_named_key(QMenu* menu, const char* text, const QKeySequence& key) {
    return menu->addAction(QString::fromUtf8(text) + QLatin1Char('\t') +
                           key.toString(QKeySequence::NativeText));
}

// An Edit action: `what` on the text widget with the focus. The widgets take these keys
// themselves while they have the focus, so the menu is what a mouse or the menu keys reach.
QAction* add_edit(QMenu* menu, const char* text, QKeySequence::StandardKey key, const char* what) {
    QAction* action = add(menu, text, key);
    // The menu as context ends the connection when the menu is destroyed. The lambda keeps only
    // the pointer `what`, which must outlive the action; the callers pass string literals.
    QObject::connect(action, &QAction::triggered, menu, [what] {
        QWidget* focus = QApplication::focusWidget();
        // With no focused widget both casts give null, and the action does nothing.
        if (qobject_cast<QPlainTextEdit*>(focus) != nullptr ||
            qobject_cast<QLineEdit*>(focus) != nullptr) {
            // The slot is looked up by name at run time, so a misspelt name still compiles. It has
            // to exist on both widget classes, as undo and selectAll do.
            QMetaObject::invokeMethod(focus, what);
        }
    });
    return action;
}

void build_file(QMenuBar* bar, WindowMenus& m) {
    m.file = bar->addMenu(QStringLiteral("&File"));
    m.open_project = add(m.file, "&Open project\u2026", {QKeySequence(Qt::CTRL | Qt::Key_O)});
    m.go_to_file = add(m.file, "&Go to file\u2026", {QKeySequence(Qt::CTRL | Qt::Key_P)});
    m.recent_projects = m.file->addMenu(QStringLiteral("&Recent projects"));
    m.file->addSeparator();
    m.save_file = add(m.file, "&Save file", {QKeySequence(Qt::CTRL | Qt::Key_S)});
    m.close_tab = add(m.file, "&Close tab", {QKeySequence(Qt::CTRL | Qt::Key_W)});
    m.file->addSeparator();
    m.quit = add(m.file, "&Quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)});
}

// The letter after the ampersand must stay unique within a menu, or it no longer picks one entry
// outright: Redo has R, so Replace takes E, and Paste has P, so Find previous takes V.
void build_edit(QMenuBar* bar, WindowMenus& m) {
    m.edit = bar->addMenu(QStringLiteral("&Edit"));
    m.undo = add_edit(m.edit, "&Undo", QKeySequence::Undo, "undo");
    m.redo = add_edit(m.edit, "&Redo", QKeySequence::Redo, "redo");
    m.edit->addSeparator();
    m.cut = add_edit(m.edit, "Cu&t", QKeySequence::Cut, "cut");
    m.copy = add_edit(m.edit, "&Copy", QKeySequence::Copy, "copy");
    m.paste = add_edit(m.edit, "&Paste", QKeySequence::Paste, "paste");
    m.select_all = add_edit(m.edit, "Select &all", QKeySequence::SelectAll, "selectAll");
    m.edit->addSeparator();
    m.find = add_named_key(m.edit, "&Find\u2026", QKeySequence(Qt::CTRL | Qt::Key_F));
    m.replace = add_named_key(m.edit, "R&eplace\u2026", QKeySequence(Qt::CTRL | Qt::Key_H));
    m.find_next = add_named_key(m.edit, "Find &next", QKeySequence(Qt::Key_F3));
    m.find_previous = add_named_key(m.edit, "Find pre&vious", QKeySequence(Qt::SHIFT | Qt::Key_F3));
    m.go_to_line = add_named_key(m.edit, "&Go to line\u2026", QKeySequence(Qt::CTRL | Qt::Key_G));
    m.matching_bracket =
        add_named_key(m.edit, "&Matching bracket", QKeySequence(Qt::CTRL | Qt::Key_M));
    m.edit->addSeparator();
    m.search_project =
        add(m.edit, "&Search the project\u2026", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)});
}

void build_view(QMenuBar* bar, WindowMenus& m) {
    m.view = bar->addMenu(QStringLiteral("&View"));
    m.next_tab = add(m.view, "&Next tab", {QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    // Qt usually reports Tab with Shift held as Backtab, so the sequence is registered in both
    // forms.
    m.previous_tab = add(m.view, "&Previous tab",
                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    m.view->addSeparator();
    m.show_tree = add(m.view, "Project &tree", {QKeySequence(Qt::ALT | Qt::Key_1)});
    m.show_editor = add(m.view, "&Editor", {QKeySequence(Qt::ALT | Qt::Key_2)});
    m.view->addSeparator();
    m.zoom_in = add_named_key(m.view, "Zoom &in", QKeySequence(Qt::CTRL | Qt::Key_Plus));
    m.zoom_out = add_named_key(m.view, "Zoom &out", QKeySequence(Qt::CTRL | Qt::Key_Minus));
    m.zoom_reset = add_named_key(m.view, "&Actual size", QKeySequence(Qt::CTRL | Qt::Key_0));
    m.view->addSeparator();
    m.show_white_space =
        add(m.view, "Show &white space", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W)});
    // A checkable action flips its state before it emits triggered, so a handler already sees the
    // new state.
    m.show_white_space->setCheckable(true);
    m.ruler = add(m.view, "&Ruler at column\u2026", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)});
}

// The extra modifiers keep these keys apart from the other menus': Ctrl+P goes to a file,
// Ctrl+Alt+P applies a patch. Two enabled actions sharing a window shortcut would make it
// ambiguous, and neither would trigger.
void build_project(QMenuBar* bar, WindowMenus& m) {
    m.project = bar->addMenu(QStringLiteral("&Project"));
    m.preview_diff =
        add(m.project, "Pre&view diff", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)});
    m.project->addSeparator();
    m.git_status = add(m.project, "Run git &status (bridge)",
                       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)});
    m.git_diff = add(m.project, "Git &diff", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)});
    m.run_tests = add(m.project, "Run &tests", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)});
    m.apply_patch = add(m.project, "&Apply patch (confirm)\u2026",
                        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)});
    m.project->addSeparator();
    m.allow_commands = add(m.project, "Allow &commands in this project\u2026",
                           {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)});
}

void build_tools(QMenuBar* bar, WindowMenus& m) {
    m.tools = bar->addMenu(QStringLiteral("&Tools"));
    m.ask = add(m.tools, "&Ask Summit", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)});
    m.execution_policy =
        add(m.tools, "&Execution Policy\u2026", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)});
}

}  // namespace

WindowMenus build_window_menus(QMainWindow* root) {
    WindowMenus m{};
    // menuBar() creates the bar on first use and returns the same one afterwards, so a second
    // build for one window would append a second set of menus. The bar owns the menus and they own
    // their actions, so the returned pointers last only as long as the bar.
    QMenuBar* bar = root->menuBar();
    bar->setObjectName(QStringLiteral("menu_bar"));
    bar->setAccessibleName(QStringLiteral("Menu bar"));
    build_file(bar, m);
    build_edit(bar, m);
    build_view(bar, m);
    build_project(bar, m);
    build_tools(bar, m);
    return m;
}

QList<QKeySequence> keys_of(const QAction* action) {
    if (!action->shortcuts().isEmpty()) {
        return action->shortcuts();
    }
    const qsizetype tab = action->text().indexOf(QLatin1Char('\t'));
    // Neither a shortcut nor a named key gives an empty list.
    if (tab < 0) {
        return {};
    }
    // Reads back what add_named_key wrote, so both must use NativeText. Where that is "Ctrl+F",
    // the Find entry has its tab at index 6, and the text from index 7 is the key.
    return {QKeySequence(action->text().mid(tab + 1), QKeySequence::NativeText)};
}

}  // namespace quillbox
