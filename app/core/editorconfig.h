#pragma once

// The indentation that a project's `.editorconfig` files set for a file: read from the file's
// folder upwards until a file says `root = true`; nearer files and later sections win.

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/core/indentation.h"

namespace quillbox {

// What the sections that match a file set; unset what none of them sets.
struct EditorConfigIndent {
    std::optional<bool> tabs;  // indent_style: tab or space
    std::optional<int> size;   // indent_size, a number (or tab_width for "tab")
    std::optional<int> tab_width;
};

// Whether the section name `glob` of an `.editorconfig` matches `relative`, the path of a
// file relative to the folder of that `.editorconfig`, with '/' between its parts. A glob
// without '/' matches the file's name in any folder below; `*` stands for any characters but
// '/', `**` for any characters, `?` for one, `[...]` and `[!...]` for one of or none of a set,
// `{a,b}` for either, `{1..5}` for a number in the range.
bool editorconfig_glob_matches(std::string_view glob, std::string_view relative);

// What the `.editorconfig` files above `file` set for it. A file that cannot be read, a line
// that is not understood and a value out of range are passed over, as other editors do.
EditorConfigIndent read_editorconfig(const std::filesystem::path& file);

// The style for `file` holding `text`: what its `.editorconfig` files set, and for the rest
// what its lines show (detect_indent).
IndentStyle indent_for_file(const std::optional<std::filesystem::path>& file,
                            std::string_view text);

}  // namespace quillbox
