#pragma once

// The quick list of "Go to file": which of the project's file names match what was typed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

// True when the characters of `pattern` all appear in `name` in the same order, not
// necessarily together ("qapp" in "app/ui/quillbox_app.cpp"). ASCII letters match either
// case; other characters only themselves. Both are UTF-8; an empty pattern matches any name.
bool matches_in_order(std::string_view pattern, std::string_view name);

// The indices of the names that match, in their order, at most `limit` of them; `total`
// gets how many match in all.
std::vector<std::size_t> matching_names(const std::vector<std::string>& names,
                                        std::string_view pattern, std::size_t limit,
                                        std::size_t& total);

}  // namespace quillbox
