#pragma once

// The file that the editor works on, apart from the widgets that show it: which file it is,
// the text last loaded from or saved to it, and the rules for loading and saving it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillbox {

class Document {
public:
    // The file last loaded, or none: before the first load and after a load that failed.
    const std::optional<std::filesystem::path>& current_file() const { return current_file_; }

    // Reads `file` as a text file and makes it the current file; returns its text for the
    // editor. Refuses, before reading, a file larger than the editor can hold, and after
    // reading a binary file, a line too long to lay out and a text that the editor's widget
    // would change on its own (see load_limits.h and editable_text.h). On any failure no file
    // is current (a later save must not write an editor that never held the file's content)
    // and std::runtime_error names the file and the reason.
    std::string load(const std::filesystem::path& file);

    // Makes `file`, which is not on disk, the current file with no text loaded or saved, so
    // that any text counts as unsaved and a save writes the file anew: what restoring the
    // kept text of a file that has gone does.
    void open_absent(const std::filesystem::path& file);

    // What saving the current file would change in it beyond the edits (bytes that are not
    // UTF-8, line ends; see save_changes.h), as the file was when loaded; empty when nothing,
    // and after a save.
    const std::string& save_note() const { return save_note_; }

    // When the file had no write permission as it was loaded: the note over the editor that
    // says so, and the question a save asks first (the rename of a save would replace the
    // file silently). Empty otherwise.
    const std::string& read_only_note() const { return read_only_note_; }
    std::string read_only_question() const;

    // Writes `text` to the current file as a text file; from then on it is the text last
    // saved. Throws std::runtime_error naming the file when the write fails (the file is then
    // as it was), and std::logic_error when no file is current.
    void save(std::string text);

    // True when a file is current and `editor_text` differs from the text last loaded or saved.
    bool has_unsaved_edits(std::string_view editor_text) const;

    // The text last loaded or saved, shared so that another thread can compare with it while
    // a later save replaces it here.
    std::shared_ptr<const std::string> saved_text() const { return last_saved_text_; }

    // The length of that text in UTF-16 units, as a text widget counts it: a text of another
    // length is unsaved without a comparison.
    std::size_t saved_utf16_size() const { return saved_utf16_size_; }

private:
    std::optional<std::filesystem::path> current_file_;
    std::shared_ptr<const std::string> last_saved_text_ = std::make_shared<std::string>();
    std::size_t saved_utf16_size_ = 0;
    std::string save_note_;
    std::string read_only_note_;

    void set_saved(std::string text);
};

}  // namespace quillbox
