#include "app/ui/text_area.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <utility>

#include "app/core/load_limits.h"
#include "app/ui/sliced_load.h"

namespace quillbox {

TextArea::TextArea(int rows, const QString& name, std::optional<QColor> cursor_colour)
    : rows_(rows), cursor_colour_(std::move(cursor_colour)), cursor_width_(cursorWidth()) {
    setObjectName(name);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(font);
    setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (cursor_colour_) {
        // Qt draws its cursor by inverting the pixels below, whatever the palette says; this
        // area draws it instead, in its own colour.
        setCursorWidth(0);
    }
}

void TextArea::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // The paint context names the cursor's position only while the cursor is to be shown
    // (focus, and the visible half of its blink).
    if (!cursor_colour_ || getPaintContext().cursorPosition < 0) {
        return;
    }
    QTextCursor cursor = textCursor();
    QTextBlock block = cursor.block();
    QTextLayout* layout = block.layout();
    if (!block.isVisible() || layout == nullptr) {
        return;
    }
    const int at = cursor.positionInBlock();
    QTextLine line = layout->lineForTextPosition(at);
    if (!line.isValid()) {
        return;
    }
    QPointF origin =
        blockBoundingGeometry(block).translated(contentOffset()).topLeft() + layout->position();
    QRectF box(origin.x() + line.cursorToX(at), origin.y() + line.y(), cursor_width_,
               line.ascent() + line.descent());
    QPainter painter(viewport());
    painter.fillRect(box, *cursor_colour_);
}

QSize TextArea::sizeHint() const {
    QSize hint = QPlainTextEdit::sizeHint();
    int frame = 2 * frameWidth() + static_cast<int>(2 * document()->documentMargin());
    hint.setHeight(rows_ * fontMetrics().lineSpacing() + frame);
    return hint;
}

std::string text_of(const QPlainTextEdit* area) {
    if (const SlicedLoad* load = SlicedLoad::running_in(area)) {
        return load->whole_text().toStdString();  // the area takes no edit until it is in
    }
    // The raw text keeps every character (the plain-text form would turn no-break spaces
    // into spaces); only its paragraph separators stand for line breaks.
    QString text = area->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text.toStdString();
}

QString qstring_of_utf8(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    QString result;
    if (text.starts_with(bom)) {
        text.remove_prefix(bom.size());
        result.reserve(static_cast<qsizetype>(text.size()) + 1);
        result += QChar(0xFEFF);
    }
    result += QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return result;
}

void set_text(QPlainTextEdit* area, std::string_view text, bool read_only) {
    set_qtext(area, qstring_of_utf8(text), wraps_quickly(text), read_only);
}

void set_qtext(QPlainTextEdit* area, QString text, bool wraps, bool read_only, bool modified) {
    // Set before the text goes in, so that the long line is never laid out wrapped.
    area->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    SlicedLoad::start(area, std::move(text), read_only, modified);
}

}  // namespace quillbox
