#pragma once

// What a vault holds from its first initialisation on: its folders and seed files, in the
// order in which they are made.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orva_core/clock.h"

namespace orva::vault_layout {

inline constexpr std::string_view default_title = "ORVA Vault";
inline constexpr std::string_view global_title = "ORVA Global Vault";
inline constexpr std::string_view project_title_suffix = " Vault";
inline constexpr std::string_view hot_page = "wiki/hot.md";

// The folders of a vault, relative to its root, parents before children.
extern const std::array<std::string_view, 34> directories;

struct SeedFile {
    std::string rel_path;  // relative to the vault root, "/" separators
    std::string text;      // line breaks as LF; written with the platform's line end
};

// The seed files in the order they are written; the index page names `title`.
std::vector<SeedFile> seed_files(std::string_view title);

// The text of the hot page as it is rewritten: front matter with `clock`'s UTC time as
// `updated`, then `body` trimmed and one line break.
std::string hot_page_text(std::string_view body, const Clock& clock);

}  // namespace orva::vault_layout
