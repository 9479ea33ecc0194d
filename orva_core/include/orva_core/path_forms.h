#pragma once

// Paths at the boundary: their UTF-8 text, their normal form, their canonical absolute form,
// and containment of one in another.

#include <filesystem>
#include <string>
#include <string_view>

#include "orva_core/platform.h"

namespace orva::paths {

enum class Style { windows, posix };
inline constexpr Style native_style = platform::is_windows ? Style::windows : Style::posix;

// The UTF-8 text of a path, and the path of UTF-8 text (never the lossy narrow form). On
// Windows the text has the preferred separator "\" throughout.
std::string utf8(const std::filesystem::path& path);
std::filesystem::path from_utf8(std::string_view text);

// The normal form of a path text: separators unified to the style's own (on Windows "/"
// becomes "\"), repeated separators, "." components and a trailing separator removed
// (a root keeps its separator); ".." components and letter case stay.
std::string normal_form(std::string_view path, Style style = native_style);

// The last component of the normal form; empty for a root.
std::string last_component(std::string_view path, Style style = native_style);

// The text of an existing file or folder as the file system spells it. On Windows, where one
// folder may be written in any letter case, that is the canonical path of the folder (each
// component in its real case, links and junctions resolved), so that ids derived from a path
// do not depend on how it was written. Elsewhere, and for a path that does not exist, the
// text as it is.
std::string system_spelling(std::string_view path);

// True when the two path texts name the same path by their normal forms; in the Windows
// style without regard to letter case (Unicode lower-casing, as every case-blind comparison
// of the system), so that "C:/Work/" and "c:\work" are the same.
bool same_path(std::string_view a, std::string_view b, Style style = native_style);

// True when the file name `name` ends with `suffix` (such as ".md"); in the Windows style
// without regard to letter case, as same_path compares.
bool name_ends_with(std::string_view name, std::string_view suffix, Style style = native_style);

// `path` made absolute (against the working directory), links resolved where the path
// exists, "." and ".." removed. Never throws: a path that cannot be resolved comes back
// absolute and lexically normal.
std::filesystem::path canonical_absolute(const std::filesystem::path& path);

// True when `path` is `root` or lies below it, compared component by component (so
// "/a/bc" is not within "/a/b"); letter case is ignored in the Windows style. Both are taken
// as given: pass canonical_absolute forms to test real containment.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& root,
               Style style = native_style);

}  // namespace orva::paths
