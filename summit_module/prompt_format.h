#pragma once

// The machine context as the lines that go into a request to the AI specialists.

#include <cstddef>
#include <string>

#include "orva_core/json_text.h"

namespace summit_module {

inline constexpr std::size_t PROMPT_CWD_NAMES_LIMIT = 20;
inline constexpr std::size_t PROMPT_PROCESS_NAMES_LIMIT = 15;

// The prompt text of `context` (a machine context, or any map: missing keys count as empty),
// lines joined with LF. The environment and the hardware profile are not part of it.
std::string format_context_for_prompt(const orva::Json& context);

}  // namespace summit_module
