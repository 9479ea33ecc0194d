#pragma once

// A multi-line text area that asks the layout for a height in rows of text, and the text of
// text areas as UTF-8.

#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace quillbox {

class TextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    TextArea(int rows, QWidget* parent);

    QSize sizeHint() const override;

private:
    int rows_;
};

// Exactly the characters of the area as UTF-8, lines separated by LF, with no line break
// added at the end.
std::string text_of(const QPlainTextEdit* area);

// Replaces the whole content of the area with the UTF-8 `text`; the undo history starts anew.
void set_text(QPlainTextEdit* area, std::string_view text);

}  // namespace quillbox
