/*
 * Finds the bracket beside a cursor and its partner elsewhere in the document. `bracket_at_cursor`
 * gives a position that `matching_bracket` can start from; the latter walks block by block,
 * forward from an opening bracket and backward from a closing one. Only the starting bracket's own
 * kind is counted, so in "(])" the first matches the last.
 */
#include "app/ui/bracket_match.h"

#include <QTextBlock>
#include <QTextDocument>

namespace quillbox {

namespace {

struct Pair {
    QChar open;
    QChar close;
};
constexpr Pair PAIRS[] = {{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}};

const Pair* pair_of(QChar c) {
    for (const Pair& p : PAIRS) {
        if (c == p.open || c == p.close) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<int> bracket_at_cursor(const QTextDocument* document, int cursor) {
    if (pair_of(document->characterAt(cursor)) != nullptr) {
        return cursor;
    }
    if (cursor > 0 && pair_of(document->characterAt(cursor - 1)) != nullptr) {
        return cursor - 1;
    }
    return std::nullopt;
}

std::optional<int> matching_bracket(const QTextDocument* document, int position) {
    const QChar start = document->characterAt(position);
    const Pair* pair = pair_of(start);
    if (pair == nullptr) {
        return std::nullopt;
    }
    const bool forward = start == pair->open;
    const QChar same = forward ? pair->open : pair->close;
    const QChar other = forward ? pair->close : pair->open;
    // The starting bracket is itself read first and raises this to 1. In "(a(b))" from 0 it goes
    // 1, 2, 1, 0 and the match is at 5.
    int depth = 0;
    int read = 0;
    QTextBlock block = document->findBlock(position);
    int column = position - block.position();
    while (block.isValid() && read < BRACKET_REACH) {
        const QString text = block.text();
        // -1 stands for the near end of a newly entered line, whose length is known only now. An
        // empty line read backward stays at -1 and skips the inner loop.
        if (column < 0) {
            column = forward ? 0 : static_cast<int>(text.size()) - 1;
        }
        for (int i = column; i >= 0 && i < text.size() && read < BRACKET_REACH;
             i += forward ? 1 : -1, ++read) {
            if (text[i] == same) {
                ++depth;
            } else if (text[i] == other && --depth == 0) {
                return block.position() + i;
            }
        }
        block = forward ? block.next() : block.previous();
        column = -1;
        ++read;  // the line break
    }
    return std::nullopt;
}

}  // namespace quillbox
