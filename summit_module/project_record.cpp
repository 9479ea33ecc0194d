/*
 * Supplies the starting state and the error texts of a project record. A builder takes the
 * defaults from `initial_project_record`, checks the folder, then overwrites the values it manages
 * to find, so a step that fails leaves a usable default behind.
 */
#include "summit_module/project_record.h"

#include <filesystem>
#include <system_error>

#include "orva_core/clock.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "summit_module/json_object.h"
#include "summit_module/project_type.h"

namespace summit_module {

namespace {

// The path's text for the record: a path given as bytes that are not UTF-8 still gives a
// record that can be written out.
std::string shown(const std::string& project_path) {
    return orva::text_file::decode_lossy(project_path);
}

}  // namespace

orva::Json initial_project_record(const std::string& project_path, const ScanLimits& limits,
                                  const orva::Clock& clock) {
    // Room for the seventeen keys set below and for `error`, which a builder adds only on failure.
    // A further key needs a larger number, or the growth copies the members.
    orva::Json record = object_with_room(18);
    record["project_path"] = shown(project_path);
    record["project_name"] = shown(project_name_of(project_path));
    record["project_type"] = "unknown";
    record["project_files"] = orva::Json::array();
    record["project_tree"] = orva::Json::array();
    record["file_contents"] = orva::Json::object();
    record["file_previews"] = orva::Json::object();
    record["binary_files"] = orva::Json::array();
    record["images"] = orva::Json::array();
    record["audio_files"] = orva::Json::array();
    record["video_files"] = orva::Json::array();
    record["fonts"] = orva::Json::array();
    record["total_files"] = 0;
    record["total_size_bytes"] = 0;
    // Stays null when the folder is not found, since the builders stop before asking for the git
    // state.
    record["git_info"] = nullptr;
    try {
        record["scan_time"] = clock.local_now();
    } catch (const std::exception&) {
        // A clock that fails costs only the time text; the key keeps its place.
        record["scan_time"] = "";
    }
    record["scan_limits"] = {{"max_files", limits.max_files},
                             {"max_file_size_kb", limits.max_file_size_kb},
                             {"max_depth", limits.max_depth}};
    return record;
}

bool is_existing_directory(const std::string& project_path) {
    if (project_path.empty()) {
        return false;
    }
    try {
        std::error_code error;
        // With the error code, a missing or unreadable path answers false without throwing, and a
        // link to a directory counts as one. The `catch` covers other failures, such as in the
        // path conversion.
        return std::filesystem::is_directory(orva::paths::from_utf8(project_path), error);
    } catch (const std::exception&) {
        return false;
    }
}

std::string detected_project_type(const std::filesystem::path& root) {
    try {
        return _detect_project_type(root);
    } catch (const std::exception&) {
        return "unknown";
    }
}

std::string directory_not_found(const std::string& project_path) {
    return "Directory not found: " + shown(project_path);
}

std::string walk_failed(const std::exception& error) {
    return std::string("collect_files_info failed: ") + error.what();
}

}  // namespace summit_module
