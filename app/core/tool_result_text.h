#pragma once

// What the window shows of a tool runner's result and of the AI service's reply.

#include <cstddef>
#include <string>
#include <string_view>

#include "orva_client_sdk/tools/tool_run_result.h"
#include "orva_core/json_text.h"

namespace quillbox {

// What a request that reached no Local Bridge adds to its error: how to start ours.
inline constexpr const char* BRIDGE_START_HINT =
    "If the Local Bridge is not running, start it with \"orva bridge serve\" (or "
    "\"systemctl --user start quillbox-bridge\").";

// The record's `result` when it is set, else its `error` when that is set, else `fallback`,
// by the suite's fall-back rule (json_value::is_unset). A value that is not text is shown in
// the JSON column text form. A request that reached no Local Bridge ends with
// BRIDGE_START_HINT on a line of its own.
std::string output_text(const orva::ToolRunResult& result, std::string_view fallback);

// Whether the execution policy refused the request.
bool is_policy_refusal(const orva::ToolRunResult& result);

// Whether the record's `success` is present and the JSON value true.
bool succeeded(const orva::ToolRunResult& result);

// The record's `error` as text when it is set, else "failed"; with BRIDGE_START_HINT as
// output_text adds it.
std::string error_or_failed(const orva::ToolRunResult& result);

// The policy's own reason for a refusal; empty when the result is no refusal.
std::string policy_reason(const orva::ToolRunResult& result);

// The warning after a refusal of a command (`what` "Command") or a write ("Write"): the
// policy's own reason, which says what to change (the mode, the allowed roots, a path outside
// them), since advice to enable a mode that is already on helps no one.
std::string blocked_text(std::string_view what, const orva::ToolRunResult& result);

// At most `max_lines` lines of `text` for a message box, with a last line that says how many
// more the terminal pane shows; the text itself when it is short enough.
inline constexpr std::size_t SCREENFUL_LINES = 30;
std::string screenful(std::string_view text, std::size_t max_lines = SCREENFUL_LINES);

// The text of the "Execution Policy" button: where the policy is configured, and, when the
// suite's other applications (and so its hub) are not installed, the editor's own way.
std::string policy_hint_text(bool suite_installed);

// The whole reply record in the JSON file text form, every member included.
std::string reply_text(const orva::Json& reply);

}  // namespace quillbox
