// The editor's indenting keys: Enter keeps the indent of the line (one level more after an
// opening), Tab and Shift+Tab indent and unindent every line of a selection, Backspace in
// leading spaces goes back one level. Each change is one step of undo.

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <string>

#include "app/ui/code_editor.h"

namespace quillbox {

namespace {

std::u16string_view view_of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString qstring_of(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The text of the cursor's line before the cursor.
QString text_before(const QTextCursor& cursor) {
    return cursor.block().text().left(cursor.positionInBlock());
}

}  // namespace

bool CodeEditor::indenting_key(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods != Qt::NoModifier) {
                return false;
            }
            new_line_with_indent();
            return true;
        case Qt::Key_Tab:
            if (mods != Qt::NoModifier) {
                return false;
            }
            if (textCursor().hasSelection()) {
                indent_lines(false);
            } else {
                textCursor().insertText(
                    qstring_of(tab_insertion(view_of(text_before(textCursor())), indent_)));
            }
            return true;
        case Qt::Key_Backtab:
            indent_lines(true);
            return true;
        case Qt::Key_Backspace:
            return mods == Qt::NoModifier && backspace_indent();
        default:
            return false;
    }
}

void CodeEditor::new_line_with_indent() {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QString before = text_before(cursor);
    cursor.insertBlock();
    cursor.insertText(qstring_of(indent_after_enter(language(), view_of(before), indent_)));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CodeEditor::indent_lines(bool unindent) {
    QTextCursor cursor = textCursor();
    QTextBlock first = document()->findBlock(cursor.selectionStart());
    QTextBlock last = document()->findBlock(cursor.selectionEnd());
    // A selection that ends at the start of a line leaves that line alone.
    if (last != first && cursor.selectionEnd() == last.position()) {
        last = last.previous();
    }
    const QString level = qstring_of(one_level(indent_));
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        edit.setPosition(block.position());
        if (unindent) {
            const auto n = unindent_length(view_of(block.text()), indent_);
            edit.setPosition(block.position() + static_cast<int>(n), QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        } else if (block.length() > 1 || first == last) {
            edit.insertText(level);  // empty lines of a selection get no trailing blanks
        }
        if (block == last) {
            break;
        }
    }
    edit.endEditBlock();
    if (cursor.hasSelection()) {
        // The whole lines stay selected, so that the key can be pressed again.
        cursor.setPosition(first.position());
        cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
}

bool CodeEditor::backspace_indent() {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || cursor.positionInBlock() == 0) {
        return false;
    }
    const auto n = backspace_length(view_of(text_before(cursor)), indent_);
    if (n <= 1) {
        return false;  // the widget's own Backspace, which knows about surrogate pairs
    }
    cursor.setPosition(cursor.position() - static_cast<int>(n), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return true;
}

}  // namespace quillbox
