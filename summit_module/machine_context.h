#pragma once

// What the AI specialists are told about the machine a request comes from: system, user,
// folders and whether they are writable, the harmless part of the environment, the working
// folder's entries, the hardware profile and, on request, the running programs.

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "orva_core/json_text.h"

namespace summit_module {

// Variables whose lower-cased name contains one of these are kept out of `env_safe`.
inline constexpr std::array<std::string_view, 7> SECRET_NAME_KEYWORDS = {
    "password", "secret", "key", "token", "api", "auth", "credential"};

inline constexpr std::size_t CWD_CONTENTS_LIMIT = 50;
inline constexpr std::size_t RUNNING_PROCESSES_LIMIT = 30;
inline constexpr std::chrono::seconds PROCESS_LIST_TIMEOUT{5};

// True when the variable `name` may hold a secret (keyword test on its lower-cased name).
bool is_secret_looking_name(std::string_view name);

// Process names from "ps -e -o comm=": the first 30 lines as they stand.
std::vector<std::string> process_names_from_ps(std::string_view output);

// Process names from "tasklist /fo csv /nh": of each of the first 30 lines, the field
// before the first comma without its surrounding double quotes.
std::vector<std::string> process_names_from_tasklist(std::string_view output);

// The running programs' names as this system lists them; empty when listing fails.
std::vector<std::string> list_running_processes();

// The machine context, keys from `os` to `hardware_profile` in their fixed order, and
// `running_processes` only when `include_processes` is true. Never throws: each part that
// cannot be read answers the empty text, false or an empty list.
orva::Json collect_pc_context(bool include_processes = false);

}  // namespace summit_module
