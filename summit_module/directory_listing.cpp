#include "summit_module/directory_listing.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "orva_client_sdk/core/path_forms.h"
#include "summit_module/path_text.h"

namespace summit_module {

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    fs::path path;
    bool is_directory;
};

// The folder's entries sorted by name (UTF-8 byte order is code-point order); std::nullopt
// when the folder cannot be listed.
std::optional<std::vector<Entry>> sorted_entries(const fs::path& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        entries.push_back(
            {name_text(it->path().filename()), it->path(), it->is_directory(ignored)});
    }
    if (error) {
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::string line_of(const std::string& indent, const Entry& entry) {
    return indent + entry.name + (entry.is_directory ? "/" : "");
}

void add_third_level(const fs::path& folder, std::vector<std::string>& lines) {
    const auto entries = sorted_entries(folder);
    if (!entries) {
        return;
    }
    const std::size_t count = std::min(entries->size(), THIRD_LEVEL_ENTRIES);
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(line_of("    ", (*entries)[i]));
    }
}

void add_second_level(const Entry& directory, int max_depth, std::vector<std::string>& lines) {
    const auto entries = sorted_entries(directory.path);
    if (!entries) {
        lines.push_back(directory.name + " (нет доступа)");
        return;
    }
    const std::size_t count = std::min(entries->size(), SECOND_LEVEL_ENTRIES);
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = (*entries)[i];
        lines.push_back(line_of("  ", entry));
        if (entry.is_directory && max_depth > 2) {
            add_third_level(entry.path, lines);
        }
    }
}

std::vector<std::string> listing_lines(const fs::path& folder, int max_entries, int max_depth) {
    const auto entries = sorted_entries(folder);
    if (!entries) {
        return {"(нет доступа к папке)"};
    }
    const std::size_t count =
        std::min(entries->size(), static_cast<std::size_t>(std::max(max_entries, 0)));
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = (*entries)[i];
        lines.push_back(line_of("", entry));
        if (entry.is_directory && max_depth > 1) {
            add_second_level(entry, max_depth, lines);
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> get_project_directory_contents(const std::string& project_path,
                                                        std::optional<int> max_entries,
                                                        std::optional<int> max_depth) {
    try {
        if (project_path.empty()) {
            return {};
        }
        const fs::path folder = orva::paths::from_utf8(project_path);
        std::error_code error;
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
