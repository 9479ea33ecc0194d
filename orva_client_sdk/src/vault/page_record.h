#pragma once

// The parts of a page record that follow from its relative path and its text alone.

#include <cstdint>
#include <string>
#include <string_view>

namespace orva::page_record {

// "meta" for a path that ends in "hot.md" (a plain suffix test), else "concept".
std::string page_type(std::string_view rel_path);

// The file name without its last extension; a name whose last dot is its first or last
// character is the title whole.
std::string title(std::string_view rel_path);

// The number of runs of non-white-space (Unicode white space) in `content`.
std::int64_t word_count(std::string_view content);

}  // namespace orva::page_record
