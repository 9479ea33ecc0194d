/*
 * Turns the result of a tool run into the texts and yes-or-no answers that the window needs.
 * Output, error and success are read from the result's JSON record, while refusals are told by its
 * kind. Output and error texts both pass through with_start_hint last, and blocked_text takes its
 * reason from policy_reason.
 */
#include "app/core/tool_result_text.h"

#include "orva_core/json_value.h"

namespace quillbox {

using orva::json_value::member;

namespace {

std::string with_start_hint(std::string text, const orva::ToolRunResult& result) {
    if (result.kind() == orva::ToolRunKind::transport_failure) {
        text += "\n";
        text += BRIDGE_START_HINT;
    }
    return text;
}

}  // namespace

std::string output_text(const orva::ToolRunResult& result, std::string_view fallback) {
    const std::string text =
        orva::json_value::first_set_text(result.to_json(), {"result", "error"});
    // The hint is added after the choice, so a fallback text gets it as well.
    return with_start_hint(text.empty() ? std::string(fallback) : text, result);
}

bool is_policy_refusal(const orva::ToolRunResult& result) {
    return result.kind() == orva::ToolRunKind::blocked;
}

bool succeeded(const orva::ToolRunResult& result) {
    // Held in a local so that a reference into the record stays valid while it is read.
    const orva::Json record = result.to_json();
    const orva::Json& success = member(record, "success");
    // The type is tested first, so a text "true" or a number 1 counts as no success.
    return success.is_boolean() && success.get<bool>();
}

std::string error_or_failed(const orva::ToolRunResult& result) {
    const std::string error = orva::json_value::member_text(result.to_json(), "error");
    return with_start_hint(error.empty() ? std::string("failed") : error, result);
}

std::string policy_hint_text(bool suite_installed) {
    std::string text =
        "Policy is configured in Homebase (Execution Policy button). If a command is blocked, "
        "switch to Developer mode for the current project.";
    if (!suite_installed) {
        text +=
            "\n\nWithout the suite's other applications, Project \u2192 Allow commands in "
            "this project\u2026 sets it here.";
    }
    return text;
}

std::string policy_reason(const orva::ToolRunResult& result) {
    return is_policy_refusal(result) ? result.detail() : std::string();
}

std::string blocked_text(std::string_view what, const orva::ToolRunResult& result) {
    std::string reason = policy_reason(result);
    // Empty both when the result is no refusal and when a refusal carries no detail.
    if (reason.empty()) {
        reason = "no reason given";
    }
    return std::string(what) + " is blocked by policy: " + reason +
           ". Open Homebase -> Execution Policy to change it.";
}

std::string screenful(std::string_view text, std::size_t max_lines) {
    std::size_t end = 0;
    // Each round moves `end` past one line break; running out of breaks means the text fits. For
    // "a\nb\nc" and two lines, `end` goes to 2 and then 4.
    for (std::size_t line = 0; line < max_lines; ++line) {
        end = text.find('\n', end);
        if (end == std::string_view::npos) {
            return std::string(text);
        }
        ++end;
    }
    if (end >= text.size()) {
        return std::string(text);
    }
    std::size_t more = 0;
    for (std::size_t at = end; at < text.size(); ++at) {
        more += text[at] == '\n' ? 1 : 0;
    }
    // A last line without a line break was not counted above: the "c" of "a\nb\nc" makes `more` 1.
    if (text.back() != '\n') {
        ++more;
    }
    return std::string(text.substr(0, end)) + "\u2026 " + std::to_string(more) + " more line" +
           (more == 1 ? "" : "s") + " in the terminal pane";
}

std::string reply_text(const orva::Json& reply) {
    return orva::json_text::file_text(reply);
}

}  // namespace quillbox
