#include "app/ui/visible_highlighter.h"

#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <string_view>

namespace quillbox {

namespace {

std::u16string_view view_of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QTextCharFormat make_format(TokenKind kind) {
    QTextCharFormat format;
    format.setForeground(token_colour(kind));
    if (kind == TokenKind::comment) {
        format.setFontItalic(true);
    }
    return format;
}

// Made once: the formats share their data, so comparing a line's formats with the ones it
// had is cheap.
const QTextCharFormat& format_of(TokenKind kind) {
    static const std::array<QTextCharFormat, 5> formats = {
        make_format(TokenKind::keyword), make_format(TokenKind::string),
        make_format(TokenKind::comment), make_format(TokenKind::number),
        make_format(TokenKind::meta)};
    return formats[static_cast<std::size_t>(kind)];
}

// The block's text is read only when it will be scanned: a copy of a megabyte-long line at
// every paint would cost more than the rest of the paint.
LineScan scan_block(Language language, const QTextBlock& block, int state) {
    if (static_cast<std::size_t>(block.length() - 1) > COLOUR_LINE_LIMIT) {
        return {{}, state};
    }
    return scan_line(language, view_of(block.text()), state);
}

}  // namespace

QColor token_colour(TokenKind kind) {
    switch (kind) {
        case TokenKind::keyword:
            return QColor(0xff, 0x7b, 0x72);
        case TokenKind::string:
            return QColor(0xa5, 0xd6, 0xff);
        case TokenKind::comment:
            return QColor(0x8b, 0x94, 0x9e);
        case TokenKind::number:
            return QColor(0x79, 0xc0, 0xff);
        case TokenKind::meta:
            return QColor(0xd2, 0xa8, 0xff);
    }
    return {};
}

VisibleHighlighter::VisibleHighlighter(QTextDocument* document)
    : QObject(document), document_(document) {
    connect(document_, &QTextDocument::contentsChange, this,
            [this](int position, int, int) { forget_from(position); });
}

void VisibleHighlighter::set_language(Language language) {
    if (language != language_) {
        language_ = language;
        known_lines_ = 0;
    }
}

void VisibleHighlighter::forget_from(int position) {
    if (applying_) {
        return;  // our own marking of changed layouts, not an edit
    }
    const int line = document_->findBlock(position).blockNumber();
    if (line >= 0 && line < known_lines_) {
        known_lines_ = line;
    }
}

int VisibleHighlighter::state_before(const QTextBlock& block) {
    const int line = block.blockNumber();
    if (line == 0) {
        return PLAIN_STATE;
    }
    if (line > known_lines_ && line - known_lines_ <= CATCH_UP_LINES) {
        QTextBlock scanned = document_->findBlockByNumber(known_lines_);
        int state = known_lines_ == 0 ? PLAIN_STATE : scanned.previous().userState();
        while (scanned.isValid() && scanned != block) {
            state = scan_block(language_, scanned, state).end_state;
            scanned.setUserState(state);
            ++known_lines_;
            scanned = scanned.next();
        }
    }
    // Beyond the catch-up, the last state seen there is the best guess (none: plain).
    return std::max(block.previous().userState(), PLAIN_STATE);
}

void VisibleHighlighter::colour_lines(QTextBlock first, const QTextBlock& end) {
    int state = state_before(first);
    for (QTextBlock block = first; block.isValid() && block != end; block = block.next()) {
        const LineScan scan = scan_block(language_, block, state);
        apply(block, scan);
        block.setUserState(scan.end_state);
        if (block.blockNumber() == known_lines_) {
            ++known_lines_;
        }
        state = scan.end_state;
    }
}

void VisibleHighlighter::apply(QTextBlock& block, const LineScan& scan) {
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(static_cast<qsizetype>(scan.tokens.size()));
    for (const Token& token : scan.tokens) {
        ranges.append(
            {static_cast<int>(token.start), static_cast<int>(token.length), format_of(token.kind)});
    }
    QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->formats() == ranges) {
        return;  // unchanged: marking it would lay it out and repaint it for nothing
    }
    layout->setFormats(ranges);
    applying_ = true;
    document_->markContentsDirty(block.position(), block.length());
    applying_ = false;
}

}  // namespace quillbox
