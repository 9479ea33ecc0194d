#include "app/core/diff_preview.h"

#include <exception>

#include "app/core/save_changes.h"
#include "app/core/unified_diff.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/text_file.h"

namespace quillbox {

namespace {

// The file's bytes as the editor would read them. Most files are valid UTF-8 with LF line
// ends: those are compared as read, without the copies that decoding and line-end translation
// would make of a large file; `scratch` holds the text only when it differs.
std::string_view text_of(const std::string& bytes, std::string& scratch) {
    if (!orva::text_file::is_valid_utf8(bytes)) {
        scratch = orva::text_file::normalize_newlines(orva::text_file::decode_lossy(bytes));
        return scratch;
    }
    if (bytes.find('\r') != std::string::npos) {
        scratch = orva::text_file::normalize_newlines(bytes);
        return scratch;
    }
    return bytes;
}

}  // namespace

DiffPreview preview_diff(const std::filesystem::path& file, std::string_view editor_text) {
    std::string bytes;
    try {
        bytes = orva::text_file::read_bytes(file);
    } catch (const std::exception&) {
        // A file that has gone or cannot be read shows the whole editor text as added.
        bytes.clear();
    }
    std::string scratch;
    const std::string_view old_text = text_of(bytes, scratch);
    std::string name = orva::paths::utf8(file);
    std::string diff = unified_diff(old_text, editor_text, name, name + " (edited)");
    return {diff.empty() ? std::string(NO_CHANGES) : std::move(diff),
            save_changes_note(orva::paths::utf8(file.filename()), bytes, orva::platform::line_end)};
}

std::string preview_diff_text(const std::filesystem::path& file, std::string_view editor_text) {
    return preview_diff(file, editor_text).text;
}

}  // namespace quillbox
