#pragma once

// The wiki link pattern, "[[" then one or more characters other than "]" (line breaks
// included) then "]]", matched by a plain scan: a backtracking engine recurses per character
// and a vault page may be megabytes long.

#include <string_view>
#include <vector>

namespace orva::wiki_links {

// The text between the brackets of every match, left to right, matches not overlapping
// (as a leftmost regular-expression search for "\[\[([^\]]+)\]\]" finds them). Linear in
// the length of `text`. The views point into `text`.
std::vector<std::string_view> targets(std::string_view text);

}  // namespace orva::wiki_links
