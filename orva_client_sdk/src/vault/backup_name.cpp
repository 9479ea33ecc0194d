/*
 * Builds backup folder names by joining the scope, an optional slug of the entity id and a time
 * text with underscores.
 */
#include "vault/backup_name.h"

#include <algorithm>

#include "orva_core/unicode.h"
#include "orva_core/uuid.h"

namespace orva::backup_name {

namespace {

constexpr std::size_t slug_max_chars = 80;
constexpr std::size_t fallback_hex_digits = 16;

bool kept(char32_t c) {
    return unicode::is_alnum(c) || c == U'-' || c == U'_' || c == U'.';
}

bool trimmed(char32_t c) {
    return c == U'.' || c == U'_';
}

}  // namespace

std::string slug(std::string_view entity_id) {
    std::u32string text = unicode::decode(entity_id);
    for (char32_t& c : text) {
        c = kept(c) ? c : U'_';
    }
    // Trimming only moves two indexes: "/home/a b/" has become "_home_a_b_" by now, and the range
    // left is "home_a_b".
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && trimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && trimmed(text[end - 1])) {
        --end;
    }
    const std::size_t length = std::min(end - begin, slug_max_chars);
    if (length > 0) {
        return unicode::encode(std::u32string_view(text).substr(begin, length));
    }
    std::string hex;
    // An id such as "///" ends up here. The UUID is computed from the id as given, so the same id
    // gets the same digits each time.
    for (const char c : uuid::v5_url(entity_id)) {
        if (c != '-' && hex.size() < fallback_hex_digits) {
            hex += c;
        }
    }
    return hex;
}

std::string folder_name(std::string_view scope, const std::optional<std::string>& entity_id,
                        std::string_view second) {
    std::string name(scope);
    if (entity_id) {
        name += "_" + slug(*entity_id);
    }
    return name + "_" + std::string(second);
}

}  // namespace orva::backup_name
