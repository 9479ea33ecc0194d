/*
 * Moves a file's text between disk and editor and remembers what was last in step. load() turns
 * raw bytes into checked text with uniform line ends, save() writes text back, and both, like
 * open_absent(), go through set_saved(), which keeps the saved text and its UTF-16 length in
 * agreement. The notes about saving are worked out from the file beside it.
 */
#include "app/core/document.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "app/core/editable_text.h"
#include "app/core/load_limits.h"
#include "app/core/save_changes.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/system_facts.h"
#include "orva_core/text_file.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

void check_editable(const fs::path& file, std::string_view text) {
    if (auto character = first_character_the_editor_cannot_keep(text)) {
        // Room for "U+", up to eight hex digits and the closing null; %04X pads short codes, so
        // 0xB becomes U+000B.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*character));
        throw std::runtime_error(orva::paths::utf8(file) + " holds the character " + code +
                                 ", which the editor cannot keep; it was not opened, so that "
                                 "saving cannot change it");
    }
}

std::string read_only_note_for(const fs::path& file) {
    if (orva::system_facts::file_is_writable(file)) {
        return {};
    }
    return orva::paths::utf8(file.filename()) +
           " is read-only: there is no permission to write it.";
}

}  // namespace

std::string Document::load(const fs::path& file) {
    // All state is dropped before the first step that can throw, and the new file is set only
    // after the last check, so a failed load leaves nothing of the previous file.
    current_file_.reset();
    set_saved({});
    save_note_.clear();
    read_only_note_.clear();
    check_loadable_size(file);
    const std::string bytes = orva::text_file::read_bytes(file);
    check_not_binary(file, bytes);
    std::string text = orva::text_file::normalize_newlines(orva::text_file::decode_lossy(bytes));
    check_line_lengths(file, text);
    check_editable(file, text);
    // Needs the raw bytes: decoding and newline translation have already removed from `text` what
    // the note reports.
    save_note_ =
        save_changes_note(orva::paths::utf8(file.filename()), bytes, orva::platform::line_end);
    read_only_note_ = read_only_note_for(file);
    current_file_ = file;
    set_saved(text);
    return text;
}

void Document::open_absent(const fs::path& file) {
    current_file_ = file;
    set_saved({});
    save_note_.clear();
    read_only_note_.clear();
}

std::string Document::read_only_question() const {
    return read_only_note_.empty() ? std::string()
                                   : read_only_note_ + " Save over it all the same?";
}

void Document::save(std::string text) {
    if (!current_file_) {
        throw std::logic_error("no file is open to save");
    }
    // Written before any state changes: if this throws, the old saved text stands and the edits
    // still count as unsaved.
    orva::text_file::write_text(*current_file_, text);
    set_saved(std::move(text));
    save_note_.clear();
    // The save keeps the file's permission bits: it is as read-only as it was.
    read_only_note_ = read_only_note_for(*current_file_);
}

void Document::set_saved(std::string text) {
    // Valid UTF-8 (the load decodes what is not): one unit for each character, two for one
    // past U+FFFF, which starts with a byte of 0xF0 or more.
    std::size_t units = 0;
    // For "a", U+00E9 and U+1F600 the seven bytes give 1 + 1 + 2 = 4 units; continuation bytes
    // (10xxxxxx) add nothing.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    saved_utf16_size_ = units;
    // Moves `text` away, so the count must come first. A new string replaces the old one, which
    // stays intact for holders of saved_text().
    last_saved_text_ = std::make_shared<const std::string>(std::move(text));
}

bool Document::has_unsaved_edits(std::string_view editor_text) const {
    return current_file_ && editor_text != *last_saved_text_;
}

}  // namespace quillbox
