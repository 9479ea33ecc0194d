/*
 * Lists a folder as indented lines, going down at most three levels. The public function checks
 * the path and turns exceptions into an empty list; listing_lines fixes the canonical root that
 * the lower levels use to judge links. Each level reads and sorts a whole folder, cuts it to its
 * limit and descends only into entries marked `opened`. All levels append to one vector, so a
 * directory's children directly follow its own line.
 */
#include "summit_module/directory_listing.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "orva_core/path_forms.h"
#include "summit_module/path_text.h"

namespace summit_module {

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    fs::path path;
    bool is_directory;
    bool opened;  // a directory whose entries may be listed
};

// A folder link that leads out of the project is shown, but what lies outside is not listed.
bool leaves_project(const fs::directory_entry& entry, const fs::path& root) {
    std::error_code error;
    // Only links pay for resolving the path. A link back into the project counts as inside, and
    // the fixed depth keeps a loop of links from running on.
    return entry.is_symlink(error) &&
           !orva::paths::is_within(orva::paths::canonical_absolute(entry.path()), root);
}

// The folder's entries sorted by name (UTF-8 byte order is code-point order); std::nullopt
// when the folder cannot be listed. `root` is the canonical project folder.
std::optional<std::vector<Entry>> sorted_entries(const fs::path& folder, const fs::path& root) {
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // Checks `error` from the constructor and from each increment, so a failure halfway discards
    // the entries read so far instead of passing off a partial list as complete.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // Kept apart from `error` so that one unreadable entry, such as a broken link, is listed
        // as a plain name and does not end the scan.
        std::error_code ignored;
        const bool is_directory = it->is_directory(ignored);
        entries.push_back({name_text(it->path().filename()), it->path(), is_directory,
                           is_directory && !leaves_project(*it, root)});
    }
    if (error) {
        return std::nullopt;
    }
    // Sorting comes before any limit is applied, so the entries kept are the first by name and not
    // the first the file system returned.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::string line_of(const std::string& indent, const Entry& entry) {
    return indent + entry.name + (entry.is_directory ? "/" : "");
}

void add_third_level(const fs::path& folder, const fs::path& root,
                     std::vector<std::string>& lines) {
    const auto entries = sorted_entries(folder, root);
    // An unreadable folder at this level adds nothing below its name, whereas the second level
    // adds a note.
    if (!entries) {
        return;
    }
    const std::size_t count = std::min(entries->size(), THIRD_LEVEL_ENTRIES);
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(line_of("    ", (*entries)[i]));
    }
}

void add_second_level(const Entry& directory, const fs::path& root, int max_depth,
                      std::vector<std::string>& lines) {
    const auto entries = sorted_entries(directory.path, root);
    if (!entries) {
        lines.push_back(directory.name + " (нет доступа)");
        return;
    }
    const std::size_t count = std::min(entries->size(), SECOND_LEVEL_ENTRIES);
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = (*entries)[i];
        lines.push_back(line_of("  ", entry));
        // Depth counts the top level as 1, so the third level needs a max_depth of at least 3.
        if (entry.opened && max_depth > 2) {
            add_third_level(entry.path, root, lines);
        }
    }
}

std::vector<std::string> listing_lines(const fs::path& folder, int max_entries, int max_depth) {
    const fs::path root = orva::paths::canonical_absolute(folder);
    const auto entries = sorted_entries(folder, root);
    if (!entries) {
        return {"(нет доступа к папке)"};
    }
    const std::size_t count =
        std::min(entries->size(), static_cast<std::size_t>(std::max(max_entries, 0)));
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = (*entries)[i];
        lines.push_back(line_of("", entry));
        if (entry.opened && max_depth > 1) {
            add_second_level(entry, root, max_depth, lines);
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> get_project_directory_contents(const std::string& project_path,
                                                        std::optional<int> max_entries,
                                                        std::optional<int> max_depth) {
    // An exception anywhere in the walk also throws away the lines gathered up to then.
    try {
        if (project_path.empty()) {
            return {};
        }
        const fs::path folder = orva::paths::from_utf8(project_path);
        std::error_code error;
        // With an error code, a missing or unreachable path gives false instead of throwing.
        if (!fs::is_directory(folder, error)) {
            return {};
        }
        return listing_lines(folder, max_entries.value_or(PROJECT_CONTENTS_MAX_ENTRIES),
                             max_depth.value_or(PROJECT_CONTENTS_MAX_DEPTH));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace summit_module
