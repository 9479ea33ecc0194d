#include "app/core/file_filter.h"

#include <algorithm>

namespace quillbox {

namespace {

unsigned char folded(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The length of the UTF-8 sequence that `lead` starts; 1 for a stray byte.
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

bool matches_in_order(std::string_view pattern, std::string_view name) {
    std::size_t at = 0;
    for (std::size_t p = 0; p < pattern.size();) {
        // One character of the pattern: its bytes must follow one another in the name. A lead
        // byte never equals a continuation byte, so a match always starts a character.
        const std::size_t length = std::min(sequence_length(pattern[p]), pattern.size() - p);
        const unsigned char first = folded(pattern[p]);
        bool found = false;
        for (; at + length <= name.size(); ++at) {
            if (folded(name[at]) == first &&
                name.compare(at + 1, length - 1, pattern, p + 1, length - 1) == 0) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
        at += length;
        p += length;
    }
    return true;
}

std::vector<std::size_t> matching_names(const std::vector<std::string>& names,
                                        std::string_view pattern, std::size_t limit,
                                        std::size_t& total) {
    std::vector<std::size_t> found;
    total = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (matches_in_order(pattern, names[i])) {
            ++total;
            if (found.size() < limit) {
                found.push_back(i);
            }
        }
    }
    return found;
}

}  // namespace quillbox
