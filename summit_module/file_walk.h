#pragma once

// The project scanner's walk over a project folder: file records sorted into categories,
// previews and bounded bodies of text files, and the folder tree, all within fixed limits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "orva_core/json_text.h"
#include "summit_module/scan_records.h"

namespace summit_module {

// Directory names the walk never enters, compared exactly (letter case included).
inline constexpr std::array<std::string_view, 9> SKIP_DIRS = {
    "venv", ".venv", "dist", "build", "target", ".next", "node_modules", ".git", "__pycache__"};

inline constexpr std::size_t BODY_CHARACTER_BUDGET = 120000;
inline constexpr std::size_t PREVIEW_CHARS = 500;
inline constexpr std::size_t BODY_CHARS = 8000;

// The categories that have a list of their own in the record, with the list's key, in the
// record's order.
struct CategoryList {
    std::string_view category;
    std::string_view key;
};
inline constexpr std::array<CategoryList, 5> CATEGORY_LISTS = {{
    {"binary", "binary_files"},
    {"image", "images"},
    {"audio", "audio_files"},
    {"video", "video_files"},
    {"font", "fonts"},
}};

// The index in CATEGORY_LISTS of the list that holds files of `category`; -1 for none.
int category_list_index(std::string_view category);

// What a walk hands over as it goes, each kind in walk order.
class WalkSink {
public:
    virtual ~WalkSink() = default;
    virtual void directory(const DirectoryRecord& record) = 0;
    // Every file record; the sink puts it in its category's list too.
    virtual void file(const FileRecord& record) = 0;
    virtual void preview(std::string path, std::string text) = 0;
    virtual void body(std::string path, std::string text) = 0;
};

struct WalkTotals {
    std::int64_t total_files = 0;
    std::uintmax_t total_size_bytes = 0;
};

// Walks `root` top-down, a directory's own files before its sub-directories, entries in the
// order the system lists them. Leaves out SKIP_DIRS, symbolic links to directories, folders
// that cannot be listed and everything deeper than `max_depth`; stops at once when
// `max_files` files are recorded. Bodies are read only from files of at most
// `max_file_size_kb` KiB, at most BODY_CHARS each and BODY_CHARACTER_BUDGET in all, and never
// through a link that leads out of the project. Everything goes to `sink` as soon as it is
// found. Files that cannot be examined are skipped; throws only on exhaustion of memory, on
// what `sink` throws and the like.
WalkTotals walk_project_files(const std::filesystem::path& root, int max_files,
                              int max_file_size_kb, int max_depth, WalkSink& sink);

// The walk of walk_project_files as the record's members: `project_files`, `project_tree`,
// `file_contents`, `file_previews`, `binary_files`, `images`, `audio_files`, `video_files`,
// `fonts`, `total_files` and `total_size_bytes`.
orva::Json _collect_files_info(const std::filesystem::path& root, int max_files,
                               int max_file_size_kb, int max_depth);

}  // namespace summit_module
