#pragma once

// The diff preview: what the file on disk would become with the editor's text.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillbox {

// Shown instead of a diff when the editor's text equals the file's.
inline constexpr std::string_view NO_CHANGES = "(no changes)";

// The unified diff, with three lines of context, from the text of `file` (read as a text
// file; a file that cannot be read counts as empty) to `editor_text`. Its headers name the
// file's path and the same path followed by " (edited)". NO_CHANGES when there is no
// difference.
std::string preview_diff_text(const std::filesystem::path& file, std::string_view editor_text);

// The diff of preview_diff_text, and what saving would change in the file beyond the
// differences it shows (see save_changes_note; empty when nothing).
struct DiffPreview {
    std::string text;
    std::string save_note;
};
DiffPreview preview_diff(const std::filesystem::path& file, std::string_view editor_text);

}  // namespace quillbox
