#pragma once

// Copies of the shared database that are safe while other applications write to it.

#include <filesystem>

namespace orva {

// Copies the database `from` into `to` with SQLite's online backup: page by page under
// SQLite's own locks, so the copy is a consistent state even while another connection
// writes, and a reader of `to` never sees a half-written file. `to` is created when missing
// and replaced whole otherwise. Waits for locks up to the store's busy time-out. Throws
// std::runtime_error naming both files on failure.
void copy_database(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orva
