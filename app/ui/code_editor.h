#pragma once

// The editor's text area for source code: line numbers beside the text, the cursor's line
// marked, the code coloured by its language (only the lines in view, so that a large file
// stays quick), and the keys for finding (Ctrl+F, F3, Shift+F3), replacing (Ctrl+H) and going
// to a line (Ctrl+G). The window hands it text and takes it back as for any text area.

#include "app/core/syntax.h"
#include "app/ui/text_area.h"

namespace quillbox {

class FindBar;
class VisibleHighlighter;

// The background of the cursor's line, and the line numbers' colours.
inline const QColor CURRENT_LINE_BACKGROUND{0x1f, 0x26, 0x30};
inline const QColor LINE_NUMBER_COLOUR{0x6e, 0x76, 0x81};

class CodeEditor : public TextArea {
    Q_OBJECT

public:
    // As for TextArea; `gutter` is the background of the line numbers.
    CodeEditor(int rows, const QString& name, const QColor& cursor_colour, const QColor& gutter);

    // Colours the text as `language` from now on (plain: no colours).
    void set_language(Language language);
    Language language() const;

    FindBar* find_bar() const { return find_bar_; }

    // The width of the line numbers' column.
    int gutter_width() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class LineNumbers;
    void paint_line_numbers(QPaintEvent* event);
    void update_gutter_width();
    void on_update_request(const QRect& rect, int dy);
    void mark_current_line();
    void colour_visible_lines();
    void place_find_bar();

    QWidget* gutter_;
    QColor gutter_colour_;
    VisibleHighlighter* highlighter_;
    int numbered_line_ = -1;  // the line whose number the gutter shows as current
    FindBar* find_bar_;
};

}  // namespace quillbox
