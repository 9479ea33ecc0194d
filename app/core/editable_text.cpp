/*
 * Searches the text once for each character in the table and returns the one that stands earliest,
 * so the order of the table does not affect the answer.
 */
#include "app/core/editable_text.h"

#include <array>
#include <string>

namespace quillbox {

namespace {

struct Unkeepable {
    char32_t code_point;
    std::string_view utf8;
};

constexpr std::array<Unkeepable, 3> unkeepable = {{
    {U'\u2029', "\xE2\x80\xA9"},
    {U'\uFDD0', "\xEF\xB7\x90"},
    {U'\uFDD1', "\xEF\xB7\x91"},
}};

}  // namespace

std::optional<char32_t> first_character_the_editor_cannot_keep(std::string_view text) {
    std::optional<char32_t> first;
    std::size_t first_at = std::string_view::npos;
    for (const auto& character : unkeepable) {
        const std::size_t at = text.find(character.utf8);
        // A search without a hit gives npos, which is never less than first_at.
        if (at < first_at) {
            first_at = at;
            first = character.code_point;
        }
    }
    return first;
}

}  // namespace quillbox
