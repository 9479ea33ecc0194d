#pragma once

// The project scanner's walk over a project folder: file records sorted into categories,
// previews and bounded bodies of text files, and the folder tree, all within fixed limits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "orva_core/json_text.h"
#include "summit_module/scan_records.h"

namespace summit_module {

// Directory names the walk never enters, compared exactly (letter case included).
inline constexpr std::array<std::string_view, 9> SKIP_DIRS = {
    "venv", ".venv", "dist", "build", "target", ".next", "node_modules", ".git", "__pycache__"};

inline constexpr std::size_t BODY_CHARACTER_BUDGET = 120000;
inline constexpr std::size_t PREVIEW_CHARS = 500;
inline constexpr std::size_t BODY_CHARS = 8000;

// What a walk keeps of a project folder besides its file records, which it hands over one by
// one as they are found. Every record is kept once: a binary, image, audio, video or font
// file's record is kept in its category list only.
struct WalkedFiles {
    std::vector<DirectoryRecord> project_tree;
    PathTexts file_contents;
    PathTexts file_previews;
    std::vector<FileRecord> binary_files;
    std::vector<FileRecord> images;
    std::vector<FileRecord> audio_files;
    std::vector<FileRecord> video_files;
    std::vector<FileRecord> fonts;
    std::int64_t total_files = 0;
    std::uintmax_t total_size_bytes = 0;
};

// The category list of `walked` named by its key in the record ("binary_files", "images",
// "audio_files", "video_files", "fonts"); nullptr for another key.
const std::vector<FileRecord>* category_list(const WalkedFiles& walked, std::string_view key);

// Walks `root` top-down, a directory's own files before its sub-directories, entries in the
// order the system lists them. Leaves out SKIP_DIRS, symbolic links to directories, folders
// that cannot be listed and everything deeper than `max_depth`; stops at once when
// `max_files` files are recorded. Bodies are read only from files of at most
// `max_file_size_kb` KiB, at most BODY_CHARS each and BODY_CHARACTER_BUDGET in all, and never
// through a link that leads out of the project. Each file record goes to `on_file` as soon as
// it is built, in walk order. Files that cannot be examined are skipped; throws only on
// exhaustion of memory, on what `on_file` throws and the like.
WalkedFiles walk_project_files(const std::filesystem::path& root, int max_files,
                               int max_file_size_kb, int max_depth,
                               const std::function<void(const FileRecord&)>& on_file);

// The walk of walk_project_files as the record's members: `project_files`, `project_tree`,
// `file_contents`, `file_previews`, `binary_files`, `images`, `audio_files`, `video_files`,
// `fonts`, `total_files` and `total_size_bytes`.
orva::Json _collect_files_info(const std::filesystem::path& root, int max_files,
                               int max_file_size_kb, int max_depth);

}  // namespace summit_module
