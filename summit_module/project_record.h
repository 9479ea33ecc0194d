#pragma once

// The parts of the project context record that its two builders share: the whole record in
// memory (collect_project_context) and the record written as it is built
// (write_project_context).

#include <exception>
#include <filesystem>
#include <string>

#include "orva_core/json_text.h"
#include "summit_module/project_scanner.h"

namespace summit_module {

// The keys the file walk fills, in their order in the record.
inline constexpr const char* WALK_KEYS[] = {
    "project_files", "project_tree", "file_contents", "file_previews", "binary_files",    "images",
    "audio_files",   "video_files",  "fonts",         "total_files",   "total_size_bytes"};

// The record with its initial values, keys in their fixed order; `scan_time` is `clock`'s
// local time.
orva::Json initial_project_record(const std::string& project_path, const ScanLimits& limits,
                                  const orva::Clock& clock);

// True when `project_path` names an existing directory. Never throws.
bool is_existing_directory(const std::string& project_path);

// The kind of the project folder `root`; "unknown" when it cannot be told. Never throws.
std::string detected_project_type(const std::filesystem::path& root);

// The `error` texts of a path that is not a directory and of a walk that failed.
std::string directory_not_found(const std::string& project_path);
std::string walk_failed(const std::exception& error);

}  // namespace summit_module
