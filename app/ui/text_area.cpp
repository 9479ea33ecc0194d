#include "app/ui/text_area.h"

#include <QFontDatabase>
#include <QTextDocument>

namespace quillbox {

TextArea::TextArea(int rows, const QString& name) : rows_(rows) {
    setObjectName(name);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(font);
    setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QSize TextArea::sizeHint() const {
    QSize hint = QPlainTextEdit::sizeHint();
    int frame = 2 * frameWidth() + static_cast<int>(2 * document()->documentMargin());
    hint.setHeight(rows_ * fontMetrics().lineSpacing() + frame);
    return hint;
}

std::string text_of(const QPlainTextEdit* area) {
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

void set_text(QPlainTextEdit* area, std::string_view text) {
    area->setPlainText(qstring_of_utf8(text));
}

}  // namespace quillbox
