#include "summit_module/project_scanner.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/platform.h"
#include "orva_client_sdk/core/text_file.h"
#include "orva_client_sdk/core/timestamp.h"
#include "summit_module/file_walk.h"
#include "summit_module/git_info.h"
#include "summit_module/json_object.h"
#include "summit_module/project_type.h"

namespace summit_module {

namespace {

constexpr const char* walk_keys[] = {
    "project_files", "project_tree", "file_contents", "file_previews", "binary_files",    "images",
    "audio_files",   "video_files",  "fonts",         "total_files",   "total_size_bytes"};

// The path's text for the record: a path given as bytes that are not UTF-8 still gives a
// record that can be written out.
std::string shown(const std::string& project_path) {
    return orva::text_file::decode_lossy(project_path);
}

orva::Json initial_record(const std::string& project_path, const ScanLimits& limits) {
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
    record["git_info"] = nullptr;
    try {
        record["scan_time"] = orva::timestamp::local_now();
    } catch (const std::exception&) {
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
        return std::filesystem::is_directory(orva::paths::from_utf8(project_path), error);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string project_name_of(std::string_view project_path) {
    const std::string_view separators = orva::platform::is_windows ? "/\\:" : "/";
    const auto last = project_path.find_last_of(separators);
    return std::string(last == std::string_view::npos ? project_path
                                                      : project_path.substr(last + 1));
}

orva::Json collect_project_context(const std::string& project_path, const ScanLimits& limits) {
    orva::Json record = initial_record(project_path, limits);
    if (!is_existing_directory(project_path)) {
        record["error"] = "Directory not found: " + shown(project_path);
        return record;
    }
    const std::filesystem::path root = orva::paths::from_utf8(project_path);
    try {
        record["project_type"] = _detect_project_type(root);
    } catch (const std::exception&) {
    }
    try {
        orva::Json info =
            _collect_files_info(root, limits.max_files, limits.max_file_size_kb, limits.max_depth);
        for (const char* key : walk_keys) {
            record[key] = std::move(info[key]);
        }
    } catch (const std::exception& e) {
        record["error"] = std::string("collect_files_info failed: ") + e.what();
    }
    record["git_info"] = _get_git_info(project_path);
    return record;
}

}  // namespace summit_module
