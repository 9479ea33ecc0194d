#pragma once

// The file that the editor works on, apart from the widgets that show it: which file it is,
// the text last loaded from or saved to it, and the rules for loading and saving it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

class Document {
public:
    // The file last loaded, or none: before the first load and after a load that failed.
    const std::optional<std::filesystem::path>& current_file() const { return current_file_; }

    // Reads `file` as a text file and makes it the current file; returns its text for the
    // editor. Refuses a text that the editor's widget would change on its own, so that a later
    // save cannot. On any failure no file is current (a later save must not write an editor
    // that never held the file's content) and std::runtime_error names the file and the
    // reason.
    std::string load(const std::filesystem::path& file);

    // Writes `text` to the current file as a text file; from then on it is the text last
    // saved. Throws std::runtime_error naming the file when the write fails, and
    // std::logic_error when no file is current.
    void save(std::string text);

    // True when a file is current and `editor_text` differs from the text last loaded or saved.
    bool has_unsaved_edits(std::string_view editor_text) const;

private:
    std::optional<std::filesystem::path> current_file_;
    std::string last_saved_text_;
};

}  // namespace quillbox
