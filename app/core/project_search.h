#pragma once

// Searching every file of a project, as the editor's project search does: the files git
// tracks or would track when the project is a repository (so that what it ignores is left
// out), else every file below the folder; binary and over-large files are skipped as the
// editor refuses to open them. Called from one thread, which gets the matches in the order of
// the files; a few threads of its own read and search the files meanwhile. A flag stops it
// between files.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/text_matcher.h"

namespace quillbox {

struct ProjectMatch {
    std::filesystem::path file;
    std::size_t line = 0;   // counted from 1
    std::string text;       // the line, as valid UTF-8, cut to MAX_SHOWN_LINE bytes
    std::size_t start = 0;  // the first match in the line, in bytes of the file's line
    std::size_t end = 0;
};

struct ProjectSearchSummary {
    std::size_t files_searched = 0;
    std::size_t matching_lines = 0;
    std::size_t skipped_binary = 0;
    std::size_t skipped_large = 0;
    bool cancelled = false;
    bool cut_short = false;  // MAX_MATCHING_LINES reached
};

inline constexpr std::size_t MAX_SHOWN_LINE = 400;
inline constexpr std::size_t MAX_MATCHING_LINES = 20'000;

// The files of the project in `root`, in the order git or the folder lists them. In a git
// work tree: tracked files and untracked ones that are not ignored; elsewhere (or when git
// cannot be run): every regular file below `root`, `.git` folders and links left out.
std::vector<std::filesystem::path> project_files(const std::filesystem::path& root);

// Calls `found` for each line of the project's files that holds a match of `matcher`, file by
// file and line by line, until `cancel` is set or MAX_MATCHING_LINES lines were found. A file
// that cannot be read is passed over.
ProjectSearchSummary search_project(const std::filesystem::path& root, const TextMatcher& matcher,
                                    const std::function<void(ProjectMatch)>& found,
                                    const std::atomic<bool>& cancel);

// Why a file is not searched: "" when it is searched.
std::string skip_reason(std::uintmax_t size, std::string_view first_bytes);

}  // namespace quillbox
