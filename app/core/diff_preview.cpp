#include "app/core/diff_preview.h"

#include <exception>

#include "app/core/unified_diff.h"
#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/text_file.h"

namespace quillbox {

std::string preview_diff_text(const std::filesystem::path& file, std::string_view editor_text) {
    std::string old_text;
    try {
        old_text = orva::text_file::read_text(file);
    } catch (const std::exception&) {
        // A file that has gone or cannot be read shows the whole editor text as added.
        old_text.clear();
    }
    std::string name = orva::paths::utf8(file);
    std::string diff = unified_diff(old_text, editor_text, name, name + " (edited)");
    return diff.empty() ? std::string(NO_CHANGES) : diff;
}

}  // namespace quillbox
