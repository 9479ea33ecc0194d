/*
 * Classifies a folder by the lower-cased names of its direct entries. The names are gathered in
 * one listing, then tested against marker names and endings from the most telling to the least,
 * and the first match decides. The order is therefore part of the result: a folder with both
 * package.json and main.cpp is "nodejs", not "cpp".
 */
#include "summit_module/project_type.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <system_error>
#include <vector>

#include "orva_core/unicode.h"
#include "summit_module/file_categories.h"
#include "summit_module/path_text.h"

namespace summit_module {

namespace {

namespace fs = std::filesystem;

// Lower-cased entry names; false when the folder cannot be listed.
bool lowered_entry_names(const fs::path& folder, std::vector<std::string>& names) {
    // The error code carries listing failures out of both the constructor and increment. A failure
    // midway also ends the loop, so it has to be tested again afterwards: a partial list must not
    // be classified.
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        names.push_back(orva::unicode::to_lower(name_text(entries->path().filename())));
    }
    return !error;
}

bool ends_with_any(const std::vector<std::string>& names,
                   std::initializer_list<std::string_view> endings) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return std::any_of(endings.begin(), endings.end(),
                           [&](std::string_view ending) { return name.ends_with(ending); });
    });
}

// Compares whole names, so the wanted names must be written in lower case: a file called
// Cargo.toml arrives here as cargo.toml.
bool has_any(const std::vector<std::string>& names,
             std::initializer_list<std::string_view> wanted) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    });
}

// The empty check matters because all_of is true for no elements: an empty folder would otherwise
// count as images only.
bool all_images(const std::vector<std::string>& names) {
    return !names.empty() && std::all_of(names.begin(), names.end(), [](const std::string& name) {
        return contains(IMAGE_EXTENSIONS, file_extension(name));
    });
}

}  // namespace

std::string _detect_project_type(const fs::path& folder) {
    std::vector<std::string> names;
    try {
        if (!lowered_entry_names(folder, names)) {
            return "unknown";
        }
    } catch (const std::exception&) {
        return "unknown";
    }
    if (ends_with_any(names, {".uproject"})) {
        return "unreal_engine";
    }
    if (ends_with_any(names, {".sln", ".csproj"})) {
        return "dotnet";
    }
    if (has_any(names, {"package.json"})) {
        return "nodejs";
    }
    if (has_any(names, {"requirements.txt", "pyproject.toml", "setup.py"})) {
        return "python";
    }
    if (has_any(names, {"go.mod"})) {
        return "golang";
    }
    if (has_any(names, {"cargo.toml"})) {
        return "rust";
    }
    if (ends_with_any(names, {".cpp", ".c", ".h", ".hpp"})) {
        return "cpp";
    }
    if (all_images(names)) {
        return "assets_only";
    }
    return "unknown";
}

}  // namespace summit_module
