/*
 * Searches a text in one of two ways. A plain query is looked up directly in the UTF-16 text; a
 * whole-word or regular expression query goes line by line through the matcher, which works on
 * UTF-8, so its byte offsets are converted to UTF-16 positions. Replacing with a regular
 * expression converts the other way. The searches change no member.
 */
#include "app/ui/match_finder.h"

#include <string>
#include <string_view>

namespace quillbox {

namespace {

// Texts passed in must use this separator: one with plain newlines would count as a single line.
const QChar LINE_BREAK = QChar::ParagraphSeparator;

std::string utf8_of(QStringView text) {
    return text.toString().toStdString();
}

// The UTF-16 length of the first `bytes` of the UTF-8 `text`.
qsizetype utf16_length(std::string_view text, std::size_t bytes) {
    // The first 3 bytes of "aé" give 2, and a 4-byte emoji gives 2 as well, being a surrogate
    // pair. `bytes` has to end between characters, or the cut one decodes as a replacement
    // character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).size();
}

qsizetype line_end(const QString& text, qsizetype line_start) {
    const qsizetype end = text.indexOf(LINE_BREAK, line_start);
    return end < 0 ? text.size() : end;
}

qsizetype line_start_of(const QString& text, qsizetype at) {
    if (at <= 0) {
        return 0;
    }
    // Searching from at - 1 makes a break belong to the line it ends: with breaks at 2 and 5,
    // position 2 gives 0 and position 3 gives 3.
    const qsizetype previous = text.lastIndexOf(LINE_BREAK, at - 1);
    return previous < 0 ? 0 : previous + 1;
}

}  // namespace

// The matcher is built for plain queries too, so that an empty query is refused here; the plain
// search in all() would never advance on one.
MatchFinder::MatchFinder(const QString& query, const FindOptions& options)
    : query_(query), options_(options), matcher_(query.toStdString(), options) {}

std::vector<TextSpan> MatchFinder::line_matches(const QString& text, qsizetype line_start) const {
    const QStringView line =
        QStringView(text).mid(line_start, line_end(text, line_start) - line_start);
    std::vector<TextSpan> spans;
    if (plain()) {
        const Qt::CaseSensitivity cs =
            options_.match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (qsizetype at = line.indexOf(query_, 0, cs); at >= 0;
             at = line.indexOf(query_, at + query_.size(), cs)) {
            spans.push_back({line_start + at, query_.size()});
        }
        return spans;
    }
    const std::string bytes = utf8_of(line);
    for (const TextMatch& match : matcher_.matches_in(bytes)) {
        // In a line "é x" that starts at 10, the x has bytes 3 to 4, which become start 2 and
        // length 1, so the span is {12, 1}.
        const qsizetype start = utf16_length(bytes, match.start);
        spans.push_back({line_start + start, utf16_length(bytes, match.end) - start});
    }
    return spans;
}

std::optional<TextSpan> MatchFinder::next(const QString& text, qsizetype from) const {
    if (plain()) {
        // One search over the whole text: a query typed on one line never holds a break.
        const Qt::CaseSensitivity cs =
            options_.match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const qsizetype at = text.indexOf(query_, from, cs);
        return at < 0 ? std::nullopt : std::optional<TextSpan>({at, query_.size()});
    }
    // Starts at the beginning of the line, not at `from`, so that the matcher sees the whole line:
    // cut at position 1, "foo" would seem to hold "oo" as a whole word. Matches before `from` are
    // skipped below.
    for (qsizetype start = line_start_of(text, from); start <= text.size();) {
        for (const TextSpan& span : line_matches(text, start)) {
            if (span.start >= from) {
                return span;
            }
        }
        const qsizetype end = line_end(text, start);
        if (end >= text.size()) {
            break;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<TextSpan> MatchFinder::previous(const QString& text, qsizetype before) const {
    if (plain()) {
        const Qt::CaseSensitivity cs =
            options_.match_case ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // Without this, before - 1 would be negative, which lastIndexOf counts from the end of the
        // text.
        if (before <= 0) {
            return std::nullopt;
        }
        const qsizetype at = text.lastIndexOf(query_, before - 1, cs);
        return at < 0 ? std::nullopt : std::optional<TextSpan>({at, query_.size()});
    }
    for (qsizetype start = line_start_of(text, std::min(before, text.size()));;) {
        const std::vector<TextSpan> spans = line_matches(text, start);
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            if (it->start < before) {
                return *it;
            }
        }
        if (start == 0) {
            return std::nullopt;
        }
        // start - 1 is the break that ends the line above, so this gives that line's start.
        start = line_start_of(text, start - 1);
    }
}

std::vector<TextSpan> MatchFinder::all(const QString& text) const {
    std::vector<TextSpan> spans;
    if (plain()) {
        // Each search resumes after the last match, so matches never overlap: "aa" in "aaaaa" is
        // found at 0 and 2.
        for (std::optional<TextSpan> span = next(text, 0); span;
             span = next(text, span->start + span->length)) {
            spans.push_back(*span);
        }
        return spans;
    }
    // Line by line: each line is matched once, however many matches it holds.
    for (qsizetype start = 0;;) {
        const std::vector<TextSpan> line = line_matches(text, start);
        spans.insert(spans.end(), line.begin(), line.end());
        const qsizetype end = line_end(text, start);
        if (end >= text.size()) {
            return spans;
        }
        start = end + 1;
    }
}

QString MatchFinder::replacement_for(const QString& text, const TextSpan& match,
                                     const QString& replacement) const {
    if (!options_.regular_expression) {
        return replacement;
    }
    const qsizetype start = line_start_of(text, match.start);
    const QStringView line = QStringView(text).mid(start, line_end(text, start) - start);
    const std::string bytes = utf8_of(line);
    // Byte offsets come from encoding the text before the match and the match itself. The match
    // must lie within one line, since the matcher is given only that line, whole, to fill in the
    // groups.
    const std::size_t from = utf8_of(line.left(match.start - start)).size();
    const std::size_t to = from + utf8_of(QStringView(text).mid(match.start, match.length)).size();
    return QString::fromStdString(
        matcher_.replacement_for(bytes, {from, to}, replacement.toStdString()));
}

}  // namespace quillbox
