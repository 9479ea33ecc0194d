#pragma once

// The editor window's title: the file in front, a mark while it holds unsaved edits, and the
// project, as in "main.cpp ● — proj — ORVA Quillbox".

#include <string>
#include <string_view>

namespace quillbox {

inline constexpr std::string_view APPLICATION_TITLE = "ORVA Quillbox";
// Put after a file's name while it holds unsaved edits.
inline constexpr std::string_view UNSAVED_MARK = " \u25cf";

// `file_name` and `project_name` may be empty (no file in front, no project open).
std::string window_title(std::string_view file_name, bool unsaved, std::string_view project_name);

}  // namespace quillbox
