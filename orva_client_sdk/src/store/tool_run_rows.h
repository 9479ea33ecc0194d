#pragma once

// The two rows of one executed tool request, its `tool_results` row and its audit row, written
// on one connection in one transaction when both tables live in the same database file: one
// commit, so one wait for the disk, where two separate inserts would pay two.

#include <filesystem>

#include "store/audit_rows.h"
#include "store/tool_result_rows.h"

namespace orva {

// Inserts both rows into the existing database at `db_path` and commits once. A failed
// `tool_results` insert is dropped silently, as the tool runner always has it, and the audit
// row is still written. Throws SQLite::Exception (or std::runtime_error) when the audit row
// cannot be written; the `tool_results` row is then kept only when the commit itself went
// through.
void insert_tool_run_rows(const std::filesystem::path& db_path, const ToolResultRow& result_row,
                          const audit_rows::AuditRow& audit_row);

}  // namespace orva
