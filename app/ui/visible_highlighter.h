#pragma once

// Colours the source code of a text document a range of lines at a time, so that a view
// colours only the lines it shows, however large the text. The colours go into the lines'
// layouts, never into the text: the text, its undo history and its modified flag stay as
// they are.

#include <QObject>
#include <QTextBlock>

#include "app/core/syntax.h"

class QTextDocument;

namespace quillbox {

// The colour of each kind of token, in the window's dark theme.
QColor token_colour(TokenKind kind);

class VisibleHighlighter : public QObject {
    Q_OBJECT

public:
    explicit VisibleHighlighter(QTextDocument* document);

    // From now on colours as `language`; plain text has no colours.
    void set_language(Language language);
    Language language() const { return language_; }

    // Colours the lines from `first` up to, not including, `end` (an invalid block for the
    // end of the text). A line's colours depend on the lines above it (a comment opened
    // there); those are scanned first, up to CATCH_UP_LINES of them per call, and beyond that
    // the line is coloured from what was last known of the line above.
    void colour_lines(QTextBlock first, const QTextBlock& end);

    static constexpr int CATCH_UP_LINES = 20'000;

private:
    void forget_from(int position);
    int state_before(const QTextBlock& block);
    void apply(QTextBlock& block, const LineScan& scan);

    QTextDocument* document_;
    Language language_ = Language::plain;
    // The number of lines from the top whose end state (in the block's user state) is known
    // to be right for the present text.
    int known_lines_ = 0;
    bool applying_ = false;
};

}  // namespace quillbox
