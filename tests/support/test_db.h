#pragma once

// Looking into a database file from a test on a connection of its own, as another
// application of the suite would.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "orva_core/json_text.h"

namespace orva::test {

// Opens `db_path` for reading and writing, creating it when missing, and waits up to five
// seconds for a lock that another connection holds.
SQLite::Database open_db(const std::filesystem::path& db_path);

// The names of the tables in `db_path`.
std::set<std::string> table_names(const std::filesystem::path& db_path);

// How many schema objects of `type` ("table", "index") are called `name`.
int schema_count(const std::filesystem::path& db_path, const std::string& type,
                 const std::string& name);

// How many rows `table` holds.
int row_count(const std::filesystem::path& db_path, const std::string& table);

// The file change counter of the database header, read from the file itself: SQLite adds one
// at every commit that changes the file, so the difference between two readings counts the
// commits (each a wait for the disk) in between. 0 for a missing or empty file.
std::uint32_t commit_counter(const std::filesystem::path& db_path);

// Every row of `sql`, with text parameters bound in order, as the store's listings give them.
Json query_rows(const std::filesystem::path& db_path, const std::string& sql,
                const std::vector<std::string>& values = {});

// Runs `sql` (one statement) with text parameters bound in order.
void exec_sql(const std::filesystem::path& db_path, const std::string& sql,
              const std::vector<std::string>& values);

// Runs a script of one or more statements.
void exec_sql(const std::filesystem::path& db_path, const std::string& script);

}  // namespace orva::test
