#pragma once

// Bounded reads of text files for previews and bodies: only as much of a file is read as the
// character limit needs, so a huge file costs no more than a small one.

#include <cstddef>
#include <filesystem>
#include <string>

namespace summit_module {

inline constexpr std::size_t SAFE_READ_DEFAULT_LIMIT = 8000;

// At most `max_chars` code points of the file, read as UTF-8 with undecodable bytes dropped
// and every CR LF and lone CR read as LF (the limit counts after that). Only regular files
// are read. Any error gives the empty text.
std::string _safe_read_text(const std::filesystem::path& path,
                            std::size_t max_chars = SAFE_READ_DEFAULT_LIMIT);

}  // namespace summit_module
