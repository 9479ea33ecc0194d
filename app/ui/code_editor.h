#pragma once

// The editor's text area for source code: line numbers beside the text, the cursor's line
// and the bracket at the cursor with its match marked, the code coloured by its language
// (only the lines in view, so that a large file stays quick), indenting keys that follow the
// file's own style, zoom, white space and a ruler on request, and the keys for finding
// (Ctrl+F, F3, Shift+F3), replacing (Ctrl+H) and going to a line (Ctrl+G). The window hands
// it text and takes it back as for any text area.

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/core/indentation.h"
#include "app/core/syntax.h"
#include "app/ui/text_area.h"

namespace quillbox {

class FindBar;
class VisibleHighlighter;

// What the editor works out from a text before showing it, apart from the widget: plain
// values, so that a worker thread can work them out for a large file (see prepare_text).
struct PreparedText {
    std::optional<std::filesystem::path> file;
    Language language = Language::plain;
    IndentStyle indent;
    QString long_line_note;
    QString text;
    bool wraps = true;
    int lines = 1;  // the lines of the text as the editor holds them
};

// The text `text` of `file` (none: a text of no file) as show_text shows it: its language,
// its indenting style (from the project's `.editorconfig` or its lines), the note on a line
// too long to type in, the text itself and whether it wraps. Uses no widget.
PreparedText prepare_text(const std::optional<std::filesystem::path>& file, std::string_view text);

// The background of the cursor's line, and the line numbers' colours.
inline const QColor CURRENT_LINE_BACKGROUND{0x1f, 0x26, 0x30};
inline const QColor LINE_NUMBER_COLOUR{0x6e, 0x76, 0x81};
// The bracket at the cursor and its match.
inline const QColor BRACKET_BACKGROUND{0x3b, 0x50, 0x70};
inline const QColor RULER_COLOUR{0x30, 0x36, 0x3d};

class CodeEditor : public TextArea {
    Q_OBJECT

public:
    // As for TextArea; `gutter` is the background of the line numbers.
    CodeEditor(int rows, const QString& name, const QColor& cursor_colour, const QColor& gutter);

    // Shows `text`, the content of `file` (none: a text of no file), as set_text does:
    // coloured by the file's language, indented in the style that its `.editorconfig` or its
    // lines set. A text with a line too long to type in quickly is shown read-only, and
    // long_line_note() says why; otherwise the note is empty.
    // `modified` is the document's modified flag once the text is in (a kept text restored).
    void show_text(const std::optional<std::filesystem::path>& file, std::string_view text,
                   bool modified = false);
    // The same with what prepare_text worked out.
    void show_prepared(PreparedText prepared, bool modified = false);
    const QString& long_line_note() const { return long_line_note_; }

    // Colours the text as `language` from now on (plain: no colours).
    void set_language(Language language);
    Language language() const;

    const IndentStyle& indent_style() const { return indent_; }
    void set_indent_style(const IndentStyle& style);

    // View settings: the font size in steps from the window's (Ctrl++, Ctrl+-, Ctrl+0 and
    // Ctrl+wheel change it), spaces and tabs drawn as marks, a line down the text at a column
    // (0: none).
    int zoom() const { return zoom_; }
    void set_zoom(int steps);
    bool shows_white_space() const;
    void set_show_white_space(bool shown);
    int ruler_column() const { return ruler_column_; }
    void set_ruler_column(int column);

    // Moves the cursor to the bracket that matches the one at the cursor (Ctrl+M); false when
    // there is none.
    bool jump_to_matching_bracket();
    // The positions of the bracket at the cursor and its match, as marked; none when the
    // cursor is at no bracket or its match is not found within reach.
    std::optional<std::pair<int, int>> marked_brackets() const { return brackets_; }

    // Made when first asked for (a find key, the Edit menu): most editors are never searched,
    // and the bar's controls and style sheet would add a millisecond or more to each tab's
    // opening, the window's first frame included.
    FindBar* find_bar();

    // The width of the line numbers' column.
    int gutter_width() const;

    static constexpr int SLICED_EDIT_CHARACTERS = 1'000'000;
    // Whether a large removal is still being applied.
    bool removing() const { return removing_; }

    static constexpr int MIN_ZOOM = -8;
    static constexpr int MAX_ZOOM = 24;

signals:
    void zoom_changed(int steps);
    // The find bar's long work (a Replace all of a large text) begins and ends.
    void find_work_started(const QString& what);
    void find_work_ended(const QString& what);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class LineNumbers;
    void paint_line_numbers(QPaintEvent* event);
    void paint_ruler();
    // The line count the gutter is sized for: while a sliced load or removal changes the
    // count a slice at a time, the count it ends with or started from, whichever is larger.
    // Each change of the gutter's width lays every line of the text out anew.
    int gutter_lines() const;
    void update_gutter_width();
    void on_update_request(const QRect& rect, int dy);
    void mark_current_line();
    void colour_visible_lines();
    void place_find_bar();
    void apply_font();

    // A key that removes a selection of SLICED_EDIT_CHARACTERS or more (Delete, Backspace,
    // Ctrl+X, a typed character) removes it a slice per turn of the event loop, as one step of
    // undo, with the editor read-only meanwhile; true when the key was taken.
    bool large_removal_key(QKeyEvent* event);
    void remove_in_slices(const QTextCursor& selection, const QString& typed);

    // The indenting keys (code_editor_keys.cpp); true when the key was taken.
    bool indenting_key(QKeyEvent* event);
    void new_line_with_indent();
    void indent_lines(bool unindent);
    bool backspace_indent();

    QWidget* gutter_;
    QColor gutter_colour_;
    VisibleHighlighter* highlighter_;
    int numbered_line_ = -1;  // the line whose number the gutter shows as current
    FindBar* find_bar_ = nullptr;
    QString long_line_note_;
    IndentStyle indent_;
    int zoom_ = 0;
    qreal base_point_size_;
    int ruler_column_ = 0;
    std::optional<std::pair<int, int>> brackets_;
    bool removing_ = false;
    int held_lines_ = 0;  // see gutter_lines()
};

}  // namespace quillbox
