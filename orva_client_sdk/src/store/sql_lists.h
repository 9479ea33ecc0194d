#pragma once

// Lists of values in a statement: numbered placeholders to put in the SQL text, and their
// values bound in order. The text holds only "?N", so no value reaches the SQL.

#include <cstddef>
#include <string>
#include <vector>

#include <SQLiteCpp/Statement.h>

namespace orva::sql_lists {

// "?first, ?first+1, ..." for `count` values.
inline std::string placeholders(int first, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "?" : ", ?") + std::to_string(first + static_cast<int>(i));
    }
    return text;
}

inline void bind_texts(SQLite::Statement& statement, int first,
                       const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        statement.bind(first + static_cast<int>(i), values[i]);
    }
}

}  // namespace orva::sql_lists
