#pragma once

// The window's colours and the style sheet made from them.

#include <QString>

namespace quillbox {

struct WindowColours {
    QString bg;      // window, frames and labels
    QString fg;      // text of labels, the list and most text areas
    QString accent;  // button faces and the list's selection
};

inline const WindowColours DEFAULT_COLOURS{"#0d1117", "#e6edf3", "#238636"};

// The diff preview's text and cursor.
inline const QString DIFF_FOREGROUND = QStringLiteral("#cbd5e1");

// The style sheet of the whole window; widgets are matched by their object names, which the
// layout sets.
QString window_style_sheet(const WindowColours& colours);

}  // namespace quillbox
