// The editor's diff preview on any two texts: the edit script keeps the same lines on both
// sides, and the unified diff, applied to the old text as GNU patch applies a diff (every
// context and removed line must match where its hunk says, no fuzz), gives back the new text
// exactly, line ends and a missing last line end included.
//
// Input: old text NUL new text

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/core/edit_script.h"
#include "app/core/unified_diff.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;
using Lines = std::vector<std::string_view>;

namespace {

// The lines of a text, each with its LF; a last line without one as it is.
Lines lines_of(std::string_view text) {
    Lines lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, next));
        text.remove_prefix(next);
    }
    return lines;
}

// "A" or "A,B" of a hunk header; the count is 1 when left out.
void read_range(std::string_view& header, int& start, int& count) {
    std::size_t used = 0;
    start = std::stoi(std::string(header), &used);
    header.remove_prefix(used);
    count = 1;
    if (header.starts_with(",")) {
        header.remove_prefix(1);
        count = std::stoi(std::string(header), &used);
        header.remove_prefix(used);
    }
}

// Applies `diff` to `old_text` strictly, or stops the run naming what did not match.
std::string apply_strictly(std::string_view old_text, std::string_view diff) {
    const Lines old_lines = lines_of(old_text);
    Lines diff_lines = lines_of(diff);
    fuzz::require(diff_lines.size() >= 2 && diff_lines[0].starts_with("--- ") &&
                      diff_lines[1].starts_with("+++ "),
                  "a diff starts with its two header lines");
    std::string out;
    std::size_t out_lines = 0;
    std::size_t used = 0;  // old lines consumed
    std::size_t at = 2;
    while (at < diff_lines.size()) {
        std::string_view header = diff_lines[at++];
        fuzz::require(header.starts_with("@@ -") && header.ends_with(" @@\n"), "a hunk header");
        header.remove_prefix(4);
        int old_start = 0, old_count = 0, new_start = 0, new_count = 0;
        read_range(header, old_start, old_count);
        fuzz::require(header.starts_with(" +"), "a hunk header names the new range");
        header.remove_prefix(2);
        read_range(header, new_start, new_count);
        // A start of 0 with lines in the range wraps round and fails the checks below.
        const auto old_first = static_cast<std::size_t>(old_count == 0 ? old_start : old_start - 1);
        const auto new_first = static_cast<std::size_t>(new_count == 0 ? new_start : new_start - 1);
        fuzz::require(old_first >= used && old_first <= old_lines.size(), "hunks in order");
        for (; used < old_first; ++used, ++out_lines) {
            out += old_lines[used];
        }
        fuzz::require(out_lines == new_first, "the new range starts where the text is");
        int old_seen = 0, new_seen = 0;
        while (old_seen < old_count || new_seen < new_count) {
            fuzz::require(at < diff_lines.size(), "a hunk holds as many lines as it says");
            const std::string_view line = diff_lines[at++];
            std::string body(line.substr(1));
            if (at < diff_lines.size() && diff_lines[at] == quillbox::NO_NEWLINE_MARKER) {
                fuzz::require(body.ends_with('\n'), "a diff line ends with LF");
                body.pop_back();
                ++at;
            }
            const char kind = line[0];
            if (kind == ' ' || kind == '-') {
                fuzz::require(used < old_lines.size() && old_lines[used] == body,
                              "context and removed lines match the old text");
                ++used;
                ++old_seen;
            }
            if (kind == ' ' || kind == '+') {
                out += body;
                ++out_lines;
                ++new_seen;
            }
            fuzz::require(kind == ' ' || kind == '-' || kind == '+', "a hunk line's prefix");
        }
        fuzz::require(old_seen == old_count && new_seen == new_count, "hunk counts");
    }
    for (; used < old_lines.size(); ++used) {
        out += old_lines[used];
    }
    return out;
}

void check_edit_script(const Lines& old_lines, const Lines& new_lines) {
    std::map<std::string_view, int> ids;
    std::vector<int> old_ids, new_ids;
    for (std::string_view line : old_lines) {
        old_ids.push_back(ids.emplace(line, static_cast<int>(ids.size())).first->second);
    }
    for (std::string_view line : new_lines) {
        new_ids.push_back(ids.emplace(line, static_cast<int>(ids.size())).first->second);
    }
    const quillbox::LineChanges changes = quillbox::diff_line_ids(old_ids, new_ids);
    fuzz::require(
        changes.deleted.size() == old_ids.size() && changes.inserted.size() == new_ids.size(),
        "one flag per line");
    std::vector<int> kept_old, kept_new;
    for (std::size_t i = 0; i < old_ids.size(); ++i) {
        if (!changes.deleted[i]) {
            kept_old.push_back(old_ids[i]);
        }
    }
    for (std::size_t i = 0; i < new_ids.size(); ++i) {
        if (!changes.inserted[i]) {
            kept_new.push_back(new_ids[i]);
        }
    }
    fuzz::require(kept_old == kept_new, "the kept lines are the same on both sides");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::split_parts(fuzz::text_of(data, size), 2);
    const std::string_view old_text = parts[0];
    const std::string_view new_text = parts[1];
    check_edit_script(lines_of(old_text), lines_of(new_text));
    for (const int context : {3, 0}) {
        const std::string diff =
            quillbox::unified_diff(old_text, new_text, "a/file", "b/file", context);
        if (old_text == new_text) {
            fuzz::require(diff.empty(), "equal texts have no diff");
            continue;
        }
        fuzz::require(apply_strictly(old_text, diff) == new_text,
                      "the diff gives back the new text");
    }
    return 0;
}
