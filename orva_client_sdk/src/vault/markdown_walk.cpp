/*
 * Lists the Markdown files below a root by recursion and builds the entries that name files a
 * caller left out. Each level of the recursion appends to one shared vector and hands a longer
 * relative prefix down, so the flat list keeps the order of the walk.
 */
#include "vault/markdown_walk.h"

#include <string>
#include <utility>

#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

// One folder: its Markdown files into `files`, then each subfolder in listing order.
void walk(const fs::path& folder, const std::string& rel_prefix, std::vector<MarkdownFile>& files) {
    // Subfolders wait until the listing ends: the folder's own files come first, and no listing
    // stays open during the recursion.
    std::vector<std::pair<fs::path, std::string>> subfolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = paths::utf8(entry.path().filename());
        std::error_code error;
        // An entry whose type cannot be read counts as no folder, so a dangling link named "x.md"
        // is still listed.
        const bool is_folder = entry.is_directory(error);  // a link to a folder counts too
        if (is_folder) {
            if (!entry.is_symlink(error)) {
                subfolders.emplace_back(entry.path(), rel_prefix + name + "/");
            }
        } else if (paths::name_ends_with(name, ".md")) {
            files.push_back(MarkdownFile{entry.path(), rel_prefix + name});
        }
    }
    for (const auto& [path, rel] : subfolders) {
        walk(path, rel, files);
    }
}

}  // namespace

Json markdown_skip(const std::string& rel, const std::string& reason) {
    Json entry = Json::object();
    entry["path"] = rel;
    entry["reason"] = reason;
    return entry;
}

std::vector<MarkdownFile> markdown_files(const fs::path& root) {
    std::vector<MarkdownFile> files;
    walk(root, "", files);
    return files;
}

}  // namespace orva
