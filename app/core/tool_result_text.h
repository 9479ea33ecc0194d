#pragma once

// What the window shows of a tool runner's result and of the AI service's reply.

#include <string>
#include <string_view>

#include "orva_client_sdk/tools/tool_run_result.h"
#include "orva_core/json_text.h"

namespace quillbox {

// The record's `result` when it is set, else its `error` when that is set, else `fallback`,
// by the suite's fall-back rule (json_value::is_unset). A value that is not text is shown in
// the JSON column text form.
std::string output_text(const orva::ToolRunResult& result, std::string_view fallback);

// Whether the execution policy refused the request.
bool is_policy_refusal(const orva::ToolRunResult& result);

// Whether the record's `success` is present and the JSON value true.
bool succeeded(const orva::ToolRunResult& result);

// The record's `error` as text when it is set, else "failed".
std::string error_or_failed(const orva::ToolRunResult& result);

// The whole reply record in the JSON file text form, every member included.
std::string reply_text(const orva::Json& reply);

}  // namespace quillbox
