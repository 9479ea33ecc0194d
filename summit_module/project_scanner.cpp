/*
 * Builds the whole project record in memory: defaults first, then the folder check, the project
 * type, the file walk and the git state. A missing folder ends the work early with an `error`.
 */
#include "summit_module/project_scanner.h"

#include <exception>
#include <filesystem>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "summit_module/file_walk.h"
#include "summit_module/git_info.h"
#include "summit_module/project_record.h"

namespace summit_module {

// With "/" as separator, "/a/b" gives "b", but "/a/b/" gives an empty name because nothing follows
// the last separator. The colon makes "C:work" give "work" on Windows.
std::string project_name_of(std::string_view project_path) {
    const std::string_view separators = orva::platform::is_windows ? "/\\:" : "/";
    const auto last = project_path.find_last_of(separators);
    return std::string(last == std::string_view::npos ? project_path
                                                      : project_path.substr(last + 1));
}

orva::Json collect_project_context(const std::string& project_path, const ScanLimits& limits,
                                   const orva::Clock& clock) {
    orva::Json record = initial_project_record(project_path, limits, clock);
    if (!is_existing_directory(project_path)) {
        record["error"] = directory_not_found(project_path);
        return record;
    }
    const std::filesystem::path root = orva::paths::from_utf8(project_path);
    record["project_type"] = detected_project_type(root);
    try {
        orva::Json info =
            _collect_files_info(root, limits.max_files, limits.max_file_size_kb, limits.max_depth);
        // Runs only after the walk has returned, so a walk that throws leaves these keys at their
        // defaults.
        for (const char* key : WALK_KEYS) {
            record[key] = std::move(info[key]);
        }
    } catch (const std::exception& e) {
        record["error"] = walk_failed(e);
    }
    record["git_info"] = _get_git_info(project_path);
    return record;
}

}  // namespace summit_module
