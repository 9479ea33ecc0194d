/*
 * Converts between listed entries and their row texts, in both directions.
 */
#include "app/core/project_rows.h"

#include "orva_core/path_forms.h"

namespace quillbox {

std::string row_text(const std::filesystem::path& entry, bool is_directory) {
    std::string name = orva::paths::utf8(entry.filename());
    return is_directory ? std::string(DIR_MARKER) + name : name;
}

std::filesystem::path child_path_for_row(const std::filesystem::path& project_root,
                                         std::string_view row) {
    // The marker is removed once, not repeatedly: a directory named "[dir] x" has the row "[dir]
    // [dir] x" and gets its own name back.
    if (row.starts_with(DIR_MARKER)) {
        row.remove_prefix(DIR_MARKER.size());
    }
    return project_root / orva::paths::from_utf8(row);
}

}  // namespace quillbox
