#pragma once

// The edit script between two sequences of line ids, by Myers' O(ND) difference algorithm in
// its linear-space form.

#include <span>
#include <vector>

namespace quillbox {

struct LineChanges {
    std::vector<char> deleted;   // one flag per old line: not kept in the new sequence
    std::vector<char> inserted;  // one flag per new line: not taken from the old sequence
};

// Which lines an edit script from `old_ids` to `new_ids` deletes and inserts. The kept lines,
// read in order, are the same on both sides. The script is a shortest one unless the
// search for a part of it passes a cost limit (sequences that have little in common), in
// which case that part is split at a good point instead, so the time stays bounded.
LineChanges diff_line_ids(std::span<const int> old_ids, std::span<const int> new_ids);

}  // namespace quillbox
