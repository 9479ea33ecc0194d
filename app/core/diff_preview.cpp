#include "app/core/diff_preview.h"

#include <exception>

#include "app/core/save_changes.h"
#include "app/core/unified_diff.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/text_file.h"

namespace quillbox {

DiffPreview preview_diff(const std::filesystem::path& file, std::string_view editor_text) {
    std::string bytes;
    try {
        bytes = orva::text_file::read_bytes(file);
    } catch (const std::exception&) {
        // A file that has gone or cannot be read shows the whole editor text as added.
        bytes.clear();
    }
    const std::string old_text =
        orva::text_file::normalize_newlines(orva::text_file::decode_lossy(bytes));
    std::string name = orva::paths::utf8(file);
    std::string diff = unified_diff(old_text, editor_text, name, name + " (edited)");
    return {diff.empty() ? std::string(NO_CHANGES) : std::move(diff),
            save_changes_note(orva::paths::utf8(file.filename()), bytes, orva::platform::line_end)};
}

std::string preview_diff_text(const std::filesystem::path& file, std::string_view editor_text) {
    return preview_diff(file, editor_text).text;
}

}  // namespace quillbox
