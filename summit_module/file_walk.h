#pragma once

// The project scanner's walk over a project folder: file records sorted into categories,
// previews and bounded bodies of text files, and the folder tree, all within fixed limits.

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "orva_client_sdk/core/json_text.h"

namespace summit_module {

// Directory names the walk never enters, compared exactly (letter case included).
inline constexpr std::array<std::string_view, 9> SKIP_DIRS = {
    "venv", ".venv", "dist", "build", "target", ".next", "node_modules", ".git", "__pycache__"};

inline constexpr std::size_t BODY_CHARACTER_BUDGET = 120000;
inline constexpr std::size_t PREVIEW_CHARS = 500;
inline constexpr std::size_t BODY_CHARS = 8000;

// Walks `root` top-down, a directory's own files before its sub-directories, entries in the
// order the system lists them. Leaves out SKIP_DIRS, symbolic links to directories, folders
// that cannot be listed and everything deeper than `max_depth`; stops at once when
// `max_files` files are recorded. Bodies are read only from files of at most
// `max_file_size_kb` KiB, at most BODY_CHARS each and BODY_CHARACTER_BUDGET in all.
// Returns `project_files`, `project_tree`, `file_contents`, `file_previews`, `binary_files`,
// `images`, `audio_files`, `video_files`, `fonts`, `total_files` and `total_size_bytes`.
// Files that cannot be examined are skipped; throws only on exhaustion of memory and the like.
orva::Json _collect_files_info(const std::filesystem::path& root, int max_files,
                               int max_file_size_kb, int max_depth);

}  // namespace summit_module
