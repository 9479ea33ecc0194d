#pragma once

// The matches of a query, with the find options, in a text as the editor's document holds it
// (lines separated by paragraph separators), in UTF-16 positions of that text. Uses no
// widgets, so that it can run on a worker thread over a copy of the text.

#include <QString>
#include <optional>
#include <vector>

#include "app/core/text_matcher.h"

namespace quillbox {

struct TextSpan {
    qsizetype start;
    qsizetype length;
    bool operator==(const TextSpan&) const = default;
};

class MatchFinder {
public:
    // Throws BadPattern for a regular expression that is none, std::invalid_argument for an
    // empty query.
    MatchFinder(const QString& query, const FindOptions& options);

    // The first match that starts at or after `from`; none when there is none up to the end.
    std::optional<TextSpan> next(const QString& text, qsizetype from) const;
    // The last match that starts before `before`; none when there is none from the start.
    std::optional<TextSpan> previous(const QString& text, qsizetype before) const;
    // Every match, first to last.
    std::vector<TextSpan> all(const QString& text) const;
    // What replaces `match` in `text` (groups filled in for a regular expression).
    QString replacement_for(const QString& text, const TextSpan& match,
                            const QString& replacement) const;

private:
    // The matches of the line that starts at `line_start` in `text`.
    std::vector<TextSpan> line_matches(const QString& text, qsizetype line_start) const;
    bool plain() const { return !options_.whole_word && !options_.regular_expression; }

    QString query_;
    FindOptions options_;
    TextMatcher matcher_;
};

}  // namespace quillbox
