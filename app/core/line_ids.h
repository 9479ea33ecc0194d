#pragma once

// Numbers for lines, equal exactly when the lines are equal, so that the diff compares
// integers instead of text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillbox {

class LineIds {
public:
    // Room for `expected_lines` distinct lines before the table first grows.
    explicit LineIds(std::size_t expected_lines);

    // The id of `line` (0, 1, 2... in order of first appearance). The text `line` points to
    // must outlive the table.
    int id_of(std::string_view line);

    // The ids of `lines`, in order, appended to `ids`: what id_of gives for each, with each
    // line's slot asked of the memory some lines ahead. The table outgrows the caches for a
    // large text, and a lookup would otherwise wait for the memory once per line.
    void append_ids(std::span<const std::string_view> lines, std::vector<int>& ids);

private:
    // An open-addressing table: one flat array, probed linearly, so that a lookup touches one
    // or two cache lines instead of a chain of nodes.
    struct Slot {
        std::uint32_t tag = 0;  // the hash's upper half, to skip most unequal lines unread
        int id = -1;            // -1: empty
    };

    int find_or_add(std::string_view line, std::uint64_t hash);
    void grow();

    std::vector<Slot> slots_;
    std::vector<std::string_view> lines_;  // the first line seen with each id
    std::size_t mask_;
};

}  // namespace quillbox
