#pragma once

// The window's menu bar: every action of the window with its key and a mnemonic, so that all
// of it can be reached without a mouse. The actions only say that they were chosen; the window
// connects them to what they do.

#include <QKeySequence>
#include <QList>

class QAction;
class QMainWindow;
class QMenu;

namespace quillbox {

struct WindowMenus {
    QMenu* file;
    QAction* open_project;
    QAction* go_to_file;
    QAction* save_file;
    QAction* close_tab;
    QMenu* recent_projects;  // filled by the window
    QAction* quit;

    QMenu* edit;
    QAction* undo;
    QAction* redo;
    QAction* cut;
    QAction* copy;
    QAction* paste;
    QAction* select_all;
    QAction* find;
    QAction* replace;
    QAction* go_to_line;
    QAction* find_next;
    QAction* find_previous;
    QAction* matching_bracket;
    QAction* search_project;

    QMenu* view;
    QAction* next_tab;
    QAction* previous_tab;
    QAction* show_tree;
    QAction* show_editor;
    QAction* zoom_in;
    QAction* zoom_out;
    QAction* zoom_reset;
    QAction* show_white_space;  // checkable
    QAction* ruler;

    QMenu* project;
    QAction* preview_diff;
    QAction* git_status;
    QAction* git_diff;
    QAction* run_tests;
    QAction* apply_patch;
    QAction* allow_commands;

    QMenu* tools;
    QAction* ask;
    QAction* execution_policy;
};

// Builds the menu bar of `root`. The Edit actions act on the text widget that has the focus.
WindowMenus build_window_menus(QMainWindow* root);

// The keys of `action`: its shortcuts, or for an entry whose keys the editor itself takes (the
// find bar's, the zoom), the keys it names after a tab in its text.
QList<QKeySequence> keys_of(const QAction* action);

}  // namespace quillbox
