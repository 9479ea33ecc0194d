#pragma once

// The Markdown files of a vault, in the order the graph and the timeline take them.

#include <filesystem>
#include <string>
#include <vector>

#include "orva_core/json_text.h"

namespace orva {

struct MarkdownFile {
    std::filesystem::path path;  // the vault root joined with `rel`
    std::string rel;             // relative to the vault root, "/" separators
};

// The entry that lists a file the graph or the timeline had to leave out: {"path": `rel`,
// "reason": `reason`}.
Json markdown_skip(const std::string& rel, const std::string& reason);

// Every file below `root` whose name ends in ".md" (in any letter case on Windows), hidden
// folders included: a folder's own files first, in the order the file system lists them,
// then its subfolders one after another. Links to folders are not followed (a vault may
// link to itself). Throws std::filesystem::filesystem_error when a folder cannot be listed.
std::vector<MarkdownFile> markdown_files(const std::filesystem::path& root);

}  // namespace orva
