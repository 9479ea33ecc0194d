/*
 * Turns a set of colours into the window's style sheet by filling numbered places in one raw
 * string template. The background, text and accent come from the caller, the diff text and focus
 * frame are constants, and the remaining shades are written into the rules. Nothing is stored or
 * applied here, so the caller has to set the returned text on a widget, and do so again after
 * changing a colour. Where matching rules set the same property, the more specific one wins, and
 * between equals the later one, so moving a rule can change the look.
 */
#include "app/ui/window_style.h"

namespace quillbox {

namespace {

// The frame that shows which control has the keyboard focus.
const QString FOCUS_COLOUR = QStringLiteral("#58a6ff");

}  // namespace

// Every rule but the window's own background is scoped to the central widget: the message
// boxes and the folder chooser are children of the window too, and would otherwise take its
// label and button styles without its backgrounds.
QString window_style_sheet(const WindowColours& c) {
    // A single arg call fills the places in argument order: %1 background, %2 text, %3 accent, %4
    // diff text, %5 focus frame. The disabled rule names policy_button again because that button's
    // own rule, with two object names, would outrank the general one. Focus must not shift the
    // layout: a button swaps 5px 10px of padding for a 2px border with 3px 8px, which adds up to 5
    // and 10 again, while the tree, the entry and unselected tabs carry a border in their own
    // background colour until focus recolours it. The tab focus rule follows the selected rule so
    // that its underline wins.
    return QStringLiteral(R"(
QMainWindow, QWidget#central, QFrame#top, QFrame#body, QFrame#left, QFrame#center,
QFrame#right, QFrame#ed_row, QFrame#diff_row, QSplitter#split, QSplitter#split::handle {
    background-color: %1;
}
QWidget#central QLabel { color: %2; background-color: %1; }
QWidget#central QLabel#policy_label { color: #94a3b8; }
QWidget#central QLabel#file_note, QWidget#central QLabel#diff_note { color: #d29922; }
QWidget#central QPushButton { background-color: %3; color: white; border: none; padding: 5px 10px; }
QWidget#central QPushButton:hover { background-color: #2ea043; }
QWidget#central QPushButton:pressed { background-color: #196c2e; }
QWidget#central QPushButton#policy_button { background-color: #64748b; }
QWidget#central QPushButton#policy_button:hover { background-color: #74849b; }
QWidget#central QPushButton#policy_button:pressed { background-color: #546274; }
QWidget#central QPushButton:disabled, QWidget#central QPushButton#policy_button:disabled {
    background-color: #21262d; color: #6e7681;
}
QMainWindow > QStatusBar { color: %2; background-color: %1; }
QDockWidget#project_search_dock { color: %2; }
QWidget#project_search { background-color: %1; }
QWidget#project_search QLabel, QWidget#project_search QCheckBox { color: %2; }
QWidget#project_search QLineEdit { color: %2; background-color: #161b22; border: none; padding: 3px; }
QListWidget#project_search_results { color: %2; background-color: #161b22; border: none; }
QListWidget#project_search_results::item:selected { color: %2; background-color: #238636; }
QWidget#project_search QPushButton { background-color: %3; color: white; border: none; padding: 5px 10px; }
QWidget#project_search QPushButton:disabled { background-color: #21262d; color: #6e7681; }
QMainWindow > QStatusBar QLabel { color: %2; }
QWidget#central QScrollBar { background-color: %1; border: none; }
QWidget#central QScrollBar:vertical { width: 12px; }
QWidget#central QScrollBar:horizontal { height: 12px; }
QWidget#central QScrollBar::handle { background-color: #30363d; border-radius: 4px; }
QWidget#central QScrollBar::handle:hover { background-color: #484f58; }
QWidget#central QScrollBar::handle:vertical { min-height: 24px; margin: 2px; }
QWidget#central QScrollBar::handle:horizontal { min-width: 24px; margin: 2px; }
QWidget#central QScrollBar::add-line, QWidget#central QScrollBar::sub-line { width: 0; height: 0; }
QWidget#central QScrollBar::add-page, QWidget#central QScrollBar::sub-page { background: none; }
QWidget#central QAbstractScrollArea::corner { background-color: %1; }
QTreeView#tree { color: %2; background-color: #161b22; border: 1px solid #161b22; }
QTreeView#tree::item:selected { color: %2; background-color: #238636; }
QTabWidget#tabs::pane { border: none; }
QTabBar#tab_bar { background-color: %1; }
QTabBar#tab_bar::tab { color: #8b949e; background-color: %1; padding: 4px 10px;
    border: none; border-bottom: 2px solid %1; }
QTabBar#tab_bar::tab:selected { color: %2; background-color: #161b22;
    border-bottom: 2px solid %3; }
QTabBar#tab_bar::tab:hover { color: %2; }
QTabBar#tab_bar::tab:focus { border-bottom: 2px solid %5; }
QWidget#central QPushButton:focus { border: 2px solid %5; padding: 3px 8px; }
QTreeView#tree:focus, QLineEdit#ai_entry:focus { border: 1px solid %5; }
QMenuBar { color: %2; background-color: %1; }
QMenuBar::item:selected { background-color: #30363d; }
QMenu { color: %2; background-color: #161b22; border: 1px solid #30363d; }
QMenu::item:selected { background-color: %3; }
QMenu::item:disabled { color: #6e7681; }
QLineEdit#ai_entry { color: %2; background-color: #161b22; border: 1px solid #161b22;
    padding: 2px; }
QPlainTextEdit#editor, QPlainTextEdit#ai_out { color: %2; background-color: #161b22; }
QPlainTextEdit#diff_view { color: %4; background-color: #0b1220; }
QPlainTextEdit#terminal { color: #e2e8f0; background-color: #020617; }
)")
        .arg(c.bg, c.fg, c.accent, DIFF_FOREGROUND, FOCUS_COLOUR);
}

}  // namespace quillbox
