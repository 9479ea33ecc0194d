#pragma once

// The audit log's share of a tool run whose `tool_results` row goes to the logger's own
// database: both rows in one commit (see store/tool_run_rows.h).

#include "orva_client_sdk/tools/audit.h"
#include "store/tool_result_rows.h"

namespace orva {

// Writes `result_row` and the audit row of `action` as `logger` would, in one transaction.
// Returns the audit row's id. Throws std::runtime_error naming the database when the audit
// row cannot be written; a failed `tool_results` insert is silent.
std::string log_action_with_result(const AuditLogger& logger, const AuditAction& action,
                                   const ToolResultRow& result_row);

}  // namespace orva
