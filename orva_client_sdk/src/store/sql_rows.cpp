/*
 * Turns SQLite result rows into JSON objects keyed by column name, keeping nulls, integers and
 * floats as such.
 */
#include "store/sql_rows.h"

#include <string>

#include <SQLiteCpp/Column.h>

namespace orva {

namespace {

Json column_value(const SQLite::Column& column) {
    if (column.isNull()) {
        return nullptr;
    }
    if (column.isInteger()) {
        return column.getInt64();
    }
    if (column.isFloat()) {
        return column.getDouble();
    }
    // Text and blobs both end up here as strings.
    return column.getString();
}

}  // namespace

Json row_map(const SQLite::Statement& statement) {
    Json row = Json::object();
    for (int i = 0; i < statement.getColumnCount(); ++i) {
        // Two columns of the same name would collapse into one, the later winning.
        row[statement.getColumnName(i)] = column_value(statement.getColumn(i));
    }
    return row;
}

// Steps the statement to its end, so parameters must be bound beforehand. No rows give an empty
// array, not null.
Json all_rows(SQLite::Statement& statement) {
    Json rows = Json::array();
    while (statement.executeStep()) {
        rows.push_back(row_map(statement));
    }
    return rows;
}

}  // namespace orva
