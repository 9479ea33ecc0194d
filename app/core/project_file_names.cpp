/*
 * Turns the paths found by project_files into sorted names relative to the project. Failures give
 * an empty list or leave out the one file, so a caller sees no exception from the walk.
 */
#include "app/core/project_file_names.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "app/core/project_search.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

std::vector<std::string> project_file_names(const fs::path& project) {
    std::vector<std::string> names;
    std::error_code error;
    if (!fs::is_directory(project, error)) {
        return names;
    }
    std::vector<fs::path> files;
    try {
        files = project_files(project);
    } catch (const std::exception&) {
        return names;  // a folder that went away during the walk
    }
    names.reserve(files.size());
    for (const fs::path& file : files) {
        // A listed path may be deleted or a folder; the error code makes a failed look-up count as
        // not regular.
        if (!fs::is_regular_file(file, error)) {
            continue;
        }
        std::string name = orva::paths::utf8(file.lexically_relative(project));
        std::replace(name.begin(), name.end(), '\\', '/');
        names.push_back(std::move(name));
    }
    // Sorted after the separators are unified, so the order fits the final text.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quillbox
