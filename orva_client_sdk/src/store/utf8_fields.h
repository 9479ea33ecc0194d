#pragma once

// The store's rule for text that enters the shared database: the suite's other applications
// read it as strict UTF-8, and one invalid byte makes a whole table unreadable to them. Names,
// ids and content are refused (InvalidUtf8Error); paths and error texts, which may hold what a
// file system or another program gave, are stored with each invalid sequence replaced by
// U+FFFD.

#include <optional>
#include <string>
#include <string_view>

#include "orva_core/unicode.h"

namespace orva {

inline void require_utf8(const std::optional<std::string>& value, std::string_view what) {
    if (value) {
        unicode::require_utf8(*value, what);
    }
}

}  // namespace orva
