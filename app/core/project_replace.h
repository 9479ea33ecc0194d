#pragma once

// Replace across the files of a project: what each file would become, worked out before
// anything is written so that the user can be asked once, then each file replaced atomically,
// as a save replaces it. Only the bytes of the matches change; line ends, bytes that are not
// UTF-8 and everything else stay as they were.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/text_matcher.h"

namespace quillbox {

struct FileReplacement {
    std::filesystem::path file;
    std::size_t count = 0;  // matches replaced
    std::string bytes;      // the file's new content
};

// The files among `files` that hold a match, each with its new content; binary, over-large
// and unreadable files are left out, as the search leaves them out. Stops early, with what it
// has, when `cancel` is set. Throws BadPattern for a replacement that names a group the
// expression does not have.
std::vector<FileReplacement> plan_project_replacements(
    const std::vector<std::filesystem::path>& files, const TextMatcher& matcher,
    std::string_view replacement, const std::atomic<bool>& cancel);

struct WriteFailure {
    std::filesystem::path file;
    std::string reason;
};

// Replaces each file with its new content (write, flush, rename); a file that fails is left as
// it was and reported, and the others are written all the same.
std::vector<WriteFailure> write_replacements(const std::vector<FileReplacement>& replacements);

}  // namespace quillbox
