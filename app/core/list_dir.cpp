/*
 * Lists one folder level for display: the kind and sort key of every entry are gathered first,
 * then the whole list is sorted, and only then cut to the cap. Cutting earlier would keep whatever
 * the system happened to list first.
 */
#include "app/core/list_dir.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "orva_core/path_forms.h"
#include "orva_core/unicode.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

// Kind and key are worked out once per entry, so that the sort's comparisons neither ask the file
// system nor convert names.
struct SortedEntry {
    fs::path path;
    bool is_directory;
    std::string key;  // the lower-cased name as UTF-8, whose byte order is code point order
};

}  // namespace

bool is_directory_entry(const fs::path& entry) {
    std::error_code error;
    return fs::is_directory(entry, error);
}

std::vector<fs::path> _list_dir(const fs::path& root, std::size_t max_items) {
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        return {};
    }
    std::vector<SortedEntry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        // With an error code, an entry whose kind cannot be read sorts among the non-directories
        // instead of ending the listing.
        std::error_code kind_error;
        entries.push_back({entry.path(), entry.is_directory(kind_error),
                           orva::unicode::to_lower(orva::paths::utf8(entry.path().filename()))});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SortedEntry& a, const SortedEntry& b) {
                         if (a.is_directory != b.is_directory) {
                             return a.is_directory;
                         }
                         return a.key < b.key;
                     });
    std::vector<fs::path> listed;
    // The smaller of the two, so that a huge cap reserves no more than the folder needs.
    listed.reserve(std::min(max_items, entries.size()));
    for (std::size_t i = 0; i < entries.size() && i < max_items; ++i) {
        listed.push_back(std::move(entries[i].path));
    }
    return listed;
}

}  // namespace quillbox
