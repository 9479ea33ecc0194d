#pragma once

// A multi-line text area that asks the layout for a height in rows of text and can draw its
// cursor in a colour of its own, and the text of text areas as UTF-8.

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

class TextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    // `name` is the object name that the window's style sheet matches; it is set before
    // anything can polish the widget, since the sheet's rules are not matched again later.
    // Without `cursor_colour` the cursor is drawn as Qt draws it, inverting what lies below.
    TextArea(int rows, const QString& name, std::optional<QColor> cursor_colour = std::nullopt);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rows_;
    std::optional<QColor> cursor_colour_;
    int cursor_width_;
};

// The UTF-8 `text` as a QString, keeping a leading byte-order mark as U+FEFF (Qt's own
// conversion drops it).
QString qstring_of_utf8(std::string_view text);

// Exactly the characters of the area as UTF-8, lines separated by LF, with no line break
// added at the end.
std::string text_of(const QPlainTextEdit* area);

// Replaces the whole content of the area with the UTF-8 `text`; the undo history starts anew.
// A text with a line too long to wrap quickly, or too many lines, is shown unwrapped, any
// other wrapped at the area's width. A long text goes in a slice at a time after its first
// screenful (see sliced_load.h); the area is `read_only` once it is all in.
void set_text(QPlainTextEdit* area, std::string_view text, bool read_only = false);

// The same with the text converted already and whether it wraps (wraps_quickly) worked out;
// `modified` is the document's modified flag once the text is all in.
void set_qtext(QPlainTextEdit* area, QString text, bool wraps, bool read_only,
               bool modified = false);

}  // namespace quillbox
