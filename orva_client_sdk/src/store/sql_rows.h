#pragma once

// Result rows as the store hands them out: one JSON object per row, from column name to
// value (text, integer, real or null), in the statement's column order.

#include <SQLiteCpp/Statement.h>

#include "orva_core/json_text.h"

namespace orva {

// The current row of `statement` (after a successful executeStep). A blob comes back as
// its bytes taken as text.
Json row_map(const SQLite::Statement& statement);

// Steps `statement` to its end and returns every row as row_map gives it.
Json all_rows(SQLite::Statement& statement);

}  // namespace orva
