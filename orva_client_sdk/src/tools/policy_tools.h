#pragma once

// The tool vocabulary that the execution policy knows: which tools are read-only, which
// permission each needs, which write into the project and which need confirmation.
// Tool names are compared exactly here; the policy passes them trimmed and lower-cased. A name
// outside the vocabulary is in no set and needs no permission.

#include <optional>
#include <string_view>

namespace orva::policy_tools {

// Permission names, as policy files spell them.
inline constexpr std::string_view READ_FILES = "read_files";
inline constexpr std::string_view WRITE_FILES = "write_files";
inline constexpr std::string_view EXECUTE_COMMANDS = "execute_commands";
inline constexpr std::string_view BROWSER_CONTROL = "browser_control";
inline constexpr std::string_view INTERNET_ACCESS = "internet_access";
inline constexpr std::string_view INSTALL_PACKAGES = "install_packages";
inline constexpr std::string_view DELETE_FILES = "delete_files";
inline constexpr std::string_view ACTIONS_OUTSIDE_PROJECT = "actions_outside_project";

inline constexpr std::string_view EXECUTE_COMMAND = "execute_command";
inline constexpr std::string_view WRITE_FILE = "write_file";

// Part of the vocabulary.
bool is_known(std::string_view tool_name);

// May run in the observe and suggest modes (the read-only set).
bool is_read_only(std::string_view tool_name);

// Writes into the file system and is held inside the project (the write set).
bool is_write(std::string_view tool_name);

// Always needs the user's confirmation (the confirmation set).
bool needs_confirmation(std::string_view tool_name);

// The permission that the tool needs, or std::nullopt when it needs none.
std::optional<std::string_view> permission_for(std::string_view tool_name);

}  // namespace orva::policy_tools
