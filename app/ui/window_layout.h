#pragma once

// The widgets of the main window, laid out top to bottom: the button row, then the project
// tree, the editor's tabs over the diff preview, and the AI panel with the terminal pane.

class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeView;

namespace quillbox {

struct WindowWidgets {
    QPushButton* open_project;
    QPushButton* save_file;
    QPushButton* git_status;
    QPushButton* git_diff;
    QPushButton* preview_diff;
    QPushButton* apply_patch;
    QPushButton* run_tests;
    QPushButton* execution_policy;
    QTreeView* tree;
    QSplitter* split;
    QLabel* file_note;  // what saving the loaded file would change beyond the edits
    QTabWidget* tabs;   // one editor for each open file
    QLabel* diff_note;  // the same for the file as the preview found it
    QPlainTextEdit* diff_view;
    QLineEdit* ai_entry;
    QPushButton* ask;
    QPlainTextEdit* ai_out;
    QPlainTextEdit* terminal;
    QLabel* policy_label;
};

// Builds every widget as the central widget of `root` and returns those that handlers use.
// The widgets carry the object names that the window's style sheet matches. The tabs start
// empty: the open files make their editors.
WindowWidgets build_window_layout(QMainWindow* root);

}  // namespace quillbox
