/*
 * Answers questions about a tool from one constant table that has a row for each tool in the
 * vocabulary. The public functions share find_rule and differ only in the column they read and in
 * what they say for an unknown name. Nothing here changes at run time, so the functions can be
 * called in any order and from several threads.
 */
#include "tools/policy_tools.h"

#include <algorithm>
#include <array>

namespace orva::policy_tools {

namespace {

// The flags are independent of each other: deleting tools both write and need confirmation, while
// execute_command needs confirmation without counting as a write.
struct ToolRule {
    std::string_view name;
    bool read_only;
    std::string_view permission;  // empty: none needed
    bool write;
    bool confirm;
};

// Rows are filled by position: read_only, permission, write, confirm after the name. Names must be
// lower-case, because the policy lower-cases a request's tool name before the exact comparison.
constexpr std::array TOOL_RULES{
    ToolRule{"read_file", true, READ_FILES, false, false},
    ToolRule{"list_directory", true, READ_FILES, false, false},
    ToolRule{"search_in_files", true, READ_FILES, false, false},
    ToolRule{"analyze_image", true, READ_FILES, false, false},
    ToolRule{"analyze_image_content", true, READ_FILES, false, false},
    ToolRule{"build_project_knowledge_tree", true, READ_FILES, false, false},
    ToolRule{"browser_get_text", true, "", false, false},
    ToolRule{"web_search", true, INTERNET_ACCESS, false, false},
    ToolRule{"fetch_url", true, INTERNET_ACCESS, false, false},
    ToolRule{WRITE_FILE, false, WRITE_FILES, true, false},
    ToolRule{"replace_in_file", false, WRITE_FILES, true, false},
    ToolRule{"create_directory", false, WRITE_FILES, true, false},
    ToolRule{"delete_file", false, DELETE_FILES, true, true},
    ToolRule{"delete_directory", false, DELETE_FILES, true, true},
    ToolRule{EXECUTE_COMMAND, false, EXECUTE_COMMANDS, false, true},
    ToolRule{"install_package", false, INSTALL_PACKAGES, false, true},
};

const ToolRule* find_rule(std::string_view tool_name) {
    const auto* it = std::find_if(TOOL_RULES.begin(), TOOL_RULES.end(),
                                  [&](const ToolRule& rule) { return rule.name == tool_name; });
    // The pointer refers to the constant table, so it stays valid for the whole run; null means an
    // unknown name.
    return it == TOOL_RULES.end() ? nullptr : it;
}

}  // namespace

bool is_known(std::string_view tool_name) {
    return find_rule(tool_name) != nullptr;
}

bool is_read_only(std::string_view tool_name) {
    const ToolRule* rule = find_rule(tool_name);
    // An unknown name answers false, which makes the observing modes refuse it.
    return rule != nullptr && rule->read_only;
}

bool is_write(std::string_view tool_name) {
    const ToolRule* rule = find_rule(tool_name);
    return rule != nullptr && rule->write;
}

bool needs_confirmation(std::string_view tool_name) {
    const ToolRule* rule = find_rule(tool_name);
    return rule != nullptr && rule->confirm;
}

std::optional<std::string_view> permission_for(std::string_view tool_name) {
    const ToolRule* rule = find_rule(tool_name);
    // Unknown tools and tools without a permission, such as browser_get_text, look the same here.
    // A caller that must tell them apart asks is_known, as the policy check does first.
    if (rule == nullptr || rule->permission.empty()) {
        return std::nullopt;
    }
    return rule->permission;
}

}  // namespace orva::policy_tools
