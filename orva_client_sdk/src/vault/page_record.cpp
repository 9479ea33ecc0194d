/*
 * Derives a page's type, title and word count by string work alone, without touching the file
 * system.
 */
#include "vault/page_record.h"

#include "orva_core/unicode.h"

namespace orva::page_record {

std::string page_type(std::string_view rel_path) {
    return rel_path.ends_with("hot.md") ? "meta" : "concept";
}

std::string title(std::string_view rel_path) {
    const std::size_t slash = rel_path.find_last_of('/');
    const std::string_view name =
        slash == std::string_view::npos ? rel_path : rel_path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // "README", ".notes" and "draft." stay whole, while "wiki/a.b.md" gives "a.b": only the last
    // extension goes.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return std::string(name);
    }
    return std::string(name.substr(0, dot));
}

std::int64_t word_count(std::string_view content) {
    return static_cast<std::int64_t>(unicode::split_whitespace(content).size());
}

}  // namespace orva::page_record
