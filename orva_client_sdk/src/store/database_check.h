#pragma once

// Whether a file is a sound copy of the shared database, asked before it replaces the live one.

#include <filesystem>
#include <optional>
#include <string>

namespace orva {

// Why `db_path` is no sound shared database: it does not open as SQLite, fails
// PRAGMA integrity_check, or lacks a table of REQUIRED_CORE_TABLES. std::nullopt when it is
// sound. Reads only; never throws.
std::optional<std::string> database_problem(const std::filesystem::path& db_path);

}  // namespace orva
