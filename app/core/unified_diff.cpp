#include "app/core/unified_diff.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "app/core/edit_script.h"
#include "app/core/line_ids.h"

namespace quillbox {

namespace {

using Lines = std::vector<std::string_view>;

// A run of deleted old lines and inserted new lines between kept ones.
struct Change {
    int old_start, old_count, new_start, new_count;
    int old_end() const { return old_start + old_count; }
    int new_end() const { return new_start + new_count; }
};

// Equal lines get equal ids, so the search compares integers. The table is made for the
// longer side's lines: most lines of two versions of a text are shared.
void assign_ids(const Lines& old_lines, const Lines& new_lines, std::vector<int>& old_ids,
                std::vector<int>& new_ids) {
    LineIds ids(std::max(old_lines.size(), new_lines.size()));
    old_ids.reserve(old_lines.size());
    new_ids.reserve(new_lines.size());
    ids.append_ids(old_lines, old_ids);
    ids.append_ids(new_lines, new_ids);
}

std::vector<Change> collect_changes(const LineChanges& flags) {
    const int n = static_cast<int>(flags.deleted.size());
    const int m = static_cast<int>(flags.inserted.size());
    std::vector<Change> changes;
    int i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !flags.deleted[i] && !flags.inserted[j]) {
            ++i;
            ++j;
            continue;
        }
        Change change{i, 0, j, 0};
        while (i < n && flags.deleted[i])
            ++i;
        while (j < m && flags.inserted[j])
            ++j;
        change.old_count = i - change.old_start;
        change.new_count = j - change.new_start;
        if (change.old_count == 0 && change.new_count == 0) {
            throw std::logic_error("unified_diff: the edit script keeps unequal line counts");
        }
        changes.push_back(change);
    }
    return changes;
}

// A hunk range as GNU diff writes it: "start,count", the count left out when it is 1, and
// an empty range named by the line before it.
std::string range_text(int start, int count) {
    if (count == 1) {
        return std::to_string(start + 1);
    }
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

void append_line(std::string& out, char prefix, std::string_view line) {
    out += prefix;
    out += line;
    if (line.empty() || line.back() != '\n') {
        out += '\n';
        out += NO_NEWLINE_MARKER;
    }
}

class HunkWriter {
public:
    HunkWriter(const Lines& old_lines, const Lines& new_lines, int context, std::string& out)
        : old_(old_lines), new_(new_lines), context_(context), out_(out) {}

    // Writes changes[first, last) as one hunk.
    void write(const std::vector<Change>& changes, std::size_t first, std::size_t last) {
        const Change& head = changes[first];
        const Change& tail = changes[last - 1];
        int old_lo = std::max(0, head.old_start - context_);
        int new_lo = head.new_start - (head.old_start - old_lo);
        int old_hi = std::min(static_cast<int>(old_.size()), tail.old_end() + context_);
        int new_hi = tail.new_end() + (old_hi - tail.old_end());
        out_ += "@@ -" + range_text(old_lo, old_hi - old_lo) + " +" +
                range_text(new_lo, new_hi - new_lo) + " @@\n";
        int i = old_lo;
        for (std::size_t c = first; c < last; ++c) {
            const Change& change = changes[c];
            for (; i < change.old_start; ++i)
                append_line(out_, ' ', old_[i]);
            for (int k = change.old_start; k < change.old_end(); ++k) {
                append_line(out_, '-', old_[k]);
            }
            for (int k = change.new_start; k < change.new_end(); ++k) {
                append_line(out_, '+', new_[k]);
            }
            i = change.old_end();
        }
        for (; i < old_hi; ++i)
            append_line(out_, ' ', old_[i]);
    }

private:
    const Lines& old_;
    const Lines& new_;
    int context_;
    std::string& out_;
};

}  // namespace

std::vector<std::string_view> split_lines_keeping_ends(std::string_view text) {
    // Room for lines of 16 bytes on average, so that the list of a large text is not grown by
    // copies; pages of the room that are never written cost no memory.
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 16 + 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string unified_diff(std::string_view old_text, std::string_view new_text,
                         std::string_view old_name, std::string_view new_name, int context) {
    if (old_text == new_text) {
        return {};
    }
    context = std::max(0, context);
    Lines old_lines = split_lines_keeping_ends(old_text);
    Lines new_lines = split_lines_keeping_ends(new_text);
    std::vector<int> old_ids, new_ids;
    assign_ids(old_lines, new_lines, old_ids, new_ids);
    std::vector<Change> changes = collect_changes(diff_line_ids(old_ids, new_ids));

    std::string out;
    out += "--- ";
    out += old_name;
    out += "\n+++ ";
    out += new_name;
    out += '\n';
    HunkWriter writer(old_lines, new_lines, context, out);
    std::size_t first = 0;
    for (std::size_t c = 1; c <= changes.size(); ++c) {
        // Hunks whose context would touch or overlap are written as one.
        bool ends_hunk =
            c == changes.size() || changes[c].old_start - changes[c - 1].old_end() > 2 * context;
        if (ends_hunk) {
            writer.write(changes, first, c);
            first = c;
        }
    }
    return out;
}

}  // namespace quillbox
