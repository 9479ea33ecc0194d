#pragma once

// A project folder as one record for an AI prompt: its name and kind, its files by category
// with previews and bounded bodies, its folder tree and its git state.

#include <string>
#include <string_view>

#include "orva_core/clock.h"
#include "orva_core/json_text.h"

namespace summit_module {

struct ScanLimits {
    int max_files = 80;
    int max_file_size_kb = 128;
    int max_depth = 4;
};

// The last component of a path text as given: the empty text for a path that ends with a
// separator.
std::string project_name_of(std::string_view project_path);

// The project context record of `project_path`, keys in their fixed order. Never throws: a
// path that is not a directory gives the initial record with `error` "Directory not found:
// ..."; a failed walk leaves the file keys at their initial values and sets `error`
// "collect_files_info failed: ...". `scan_time` is `clock`'s local time.
orva::Json collect_project_context(const std::string& project_path, const ScanLimits& limits = {},
                                   const orva::Clock& clock = orva::Clock::system());

}  // namespace summit_module
