#include "app/ui/window_style.h"

namespace quillbox {

QString window_style_sheet(const WindowColours& c) {
    return QStringLiteral(R"(
QMainWindow, QWidget#central, QFrame#top, QFrame#body, QFrame#left, QFrame#center,
QFrame#right, QFrame#ed_row, QFrame#diff_row, QSplitter#split, QSplitter#split::handle {
    background-color: %1;
}
QLabel { color: %2; background-color: %1; }
QLabel#policy_label { color: #94a3b8; }
QPushButton { background-color: %3; color: white; border: none; padding: 5px 10px; }
QPushButton:hover { background-color: #2ea043; }
QPushButton:pressed { background-color: #196c2e; }
QPushButton#policy_button { background-color: #64748b; }
QPushButton#policy_button:hover { background-color: #74849b; }
QPushButton#policy_button:pressed { background-color: #546274; }
QListWidget#tree { color: %2; background-color: #161b22; border: none; }
QListWidget#tree::item:selected { color: %2; background-color: #238636; }
QLineEdit#ai_entry { color: %2; background-color: #161b22; border: none; padding: 3px; }
QPlainTextEdit#editor, QPlainTextEdit#ai_out { color: %2; background-color: #161b22; }
QPlainTextEdit#diff_view { color: %4; background-color: #0b1220; }
QPlainTextEdit#terminal { color: #e2e8f0; background-color: #020617; }
)")
        .arg(c.bg, c.fg, c.accent, DIFF_FOREGROUND);
}

}  // namespace quillbox
