// The execution policy's judgement of any tool request under any policy file. It never
// throws, and whatever the file and the request hold: a command that contains a blocked
// fragment (letter case aside) is never allowed, the observing modes allow only read-only
// tools, and the confirming modes allow nothing without the user.
//
// Input: execution_policy.json NUL tool name NUL parameters (JSON) NUL project path

#include <cstdint>
#include <optional>
#include <string>

#include "orva_client_sdk/settings/paths.h"
#include "orva_client_sdk/tools/policy.h"
#include "orva_core/text_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/policy_tools.h"

namespace fuzz = quillbox::fuzz;
using orva::ExecutionMode;
using orva::Json;

namespace {

std::optional<orva::PolicyManager> policy;

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// Whether the request's command holds one of the policy's blocked fragments. Lower-casing
// ASCII alone finds a subset of what full lower-casing finds, so every hit here must be a
// refusal.
bool holds_blocked_fragment(const Json& parameters) {
    if (!parameters.is_object() || !parameters.contains("command") ||
        !parameters["command"].is_string()) {
        return false;
    }
    const std::string command = ascii_lower(parameters["command"].get<std::string>());
    if (command.empty()) {
        return false;
    }
    for (const std::string& fragment : policy->blocked_commands()) {
        if (command.find(ascii_lower(fragment)) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path folder = fuzz::scratch_dir() / "suite";
    std::filesystem::create_directories(folder);
    policy.emplace(orva::paths_in(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::split_parts(fuzz::text_of(data, size), 4);
    fuzz::write_bytes(policy->policy_file(), parts[0]);
    policy->reload();
    const std::string tool(parts[1]);
    Json parameters;
    if (!orva::json_text::try_parse(parts[2], parameters)) {
        parameters = nullptr;
    }
    std::optional<std::string> project;
    if (!parts[3].empty()) {
        project = std::string(parts[3]);
    }

    const orva::PolicyDecision decision = policy->check_tool_allowed(tool, parameters, project);
    fuzz::require(decision.allowed == decision.reason.empty(), "a refusal says why");
    (void)policy->requires_confirmation(tool, parameters);
    if (!decision.allowed) {
        return 0;
    }
    const ExecutionMode mode = policy->mode();
    fuzz::require(mode != ExecutionMode::CONFIRM_EACH && mode != ExecutionMode::EXECUTE_CONFIRMED,
                  "a confirming mode allows nothing on its own");
    if (mode == ExecutionMode::OBSERVE_ONLY || mode == ExecutionMode::SUGGEST_ONLY) {
        fuzz::require(orva::policy_tools::is_read_only(tool),
                      "an observing mode allows read-only tools only");
    }
    if (tool == orva::policy_tools::EXECUTE_COMMAND) {
        fuzz::require(!holds_blocked_fragment(parameters), "a blocked command is never allowed");
    }
    return 0;
}
