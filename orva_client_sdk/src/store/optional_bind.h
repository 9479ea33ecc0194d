#pragma once

#include <optional>
#include <string>

#include <SQLiteCpp/Statement.h>

namespace orva {

// Binds `value`, or SQL null when it is absent.
inline void bind_optional(SQLite::Statement& statement, int index,
                          const std::optional<std::string>& value) {
    if (value) {
        statement.bind(index, *value);
    } else {
        statement.bind(index);
    }
}

}  // namespace orva
