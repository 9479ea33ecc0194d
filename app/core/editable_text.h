#pragma once

// Whether the editor's text widget can hold a text exactly. It keeps its paragraphs apart
// with U+2029 and marks its frames with U+FDD0 and U+FDD1, so a text holding one of these
// would come back with line breaks in their place, and saving would write them.

#include <optional>
#include <string_view>

namespace quillbox {

// The first character of the UTF-8 `text` that the widget cannot hold; none when it can hold
// all of them.
std::optional<char32_t> first_character_the_editor_cannot_keep(std::string_view text);

}  // namespace quillbox
