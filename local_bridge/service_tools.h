#pragma once

// The tools that our Local Bridge runs: a command through the system shell, and reading,
// writing and listing files. Each answers the reply that the tool runner reads: `success`,
// `result` (shown to the user as text) and, on failure, `error`.

#include <chrono>
#include <string_view>

#include "orva_core/json_text.h"

namespace orva::local_bridge_service {

struct ToolLimits {
    // Below the client's 30 s, so that the client hears how a long command ended.
    std::chrono::milliseconds command_timeout{25000};
};

// The largest file that read_file returns and the most output of a command that a reply
// carries: replies stay well under the client's limit on what it reads.
inline constexpr std::size_t MAX_REPLY_TEXT_BYTES = 8 * 1024 * 1024;

// `tools`: each tool with its `name`, `description` and `parameters` (name to description).
Json tool_list();

// The name under which the execution policy judges `tool` (list_dir is the policy's
// list_directory); other names stand as they are.
std::string_view policy_name(std::string_view tool);

// Runs one request. Never throws: a tool that fails, or an unknown tool, answers `success`
// false with the reason in `error`.
Json run_tool(std::string_view tool, const Json& parameters, const ToolLimits& limits);

}  // namespace orva::local_bridge_service
