#pragma once

// Numbers for lines, equal exactly when the lines are equal, so that the diff compares
// integers instead of text.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillbox {

class LineIds {
public:
    // Room for up to `max_lines` distinct lines; the table does not grow past that.
    explicit LineIds(std::size_t max_lines);

    // The id of `line` (0, 1, 2... in order of first appearance). The text `line` points to
    // must outlive the table.
    int id_of(std::string_view line);

private:
    // An open-addressing table: one flat array, probed linearly, so that a lookup touches one
    // or two cache lines instead of a chain of nodes.
    struct Slot {
        std::uint32_t tag = 0;  // the hash's upper half, to skip most unequal lines unread
        int id = -1;            // -1: empty
    };
    std::vector<Slot> slots_;
    std::vector<std::string_view> lines_;  // the first line seen with each id
    std::size_t mask_;
};

}  // namespace quillbox
