#pragma once

#include <filesystem>
#include <string>

#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"

namespace summit_module {

// The UTF-8 text of a path or a name for a JSON record. File names on POSIX systems are
// bytes; those that are not UTF-8 show U+FFFD instead of making the record unwritable.
inline std::string name_text(const std::filesystem::path& path) {
    return orva::text_file::decode_lossy(orva::paths::utf8(path));
}

}  // namespace summit_module
