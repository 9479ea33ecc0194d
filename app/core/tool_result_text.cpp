#include "app/core/tool_result_text.h"

#include "orva_core/json_value.h"

namespace quillbox {

using orva::json_value::member;

std::string output_text(const orva::ToolRunResult& result, std::string_view fallback) {
    const std::string text =
        orva::json_value::first_set_text(result.to_json(), {"result", "error"});
    return text.empty() ? std::string(fallback) : text;
}

bool is_policy_refusal(const orva::ToolRunResult& result) {
    return result.kind() == orva::ToolRunKind::blocked;
}

bool succeeded(const orva::ToolRunResult& result) {
    const orva::Json record = result.to_json();
    const orva::Json& success = member(record, "success");
    return success.is_boolean() && success.get<bool>();
}

std::string error_or_failed(const orva::ToolRunResult& result) {
    const std::string error = orva::json_value::member_text(result.to_json(), "error");
    return error.empty() ? std::string("failed") : error;
}

std::string reply_text(const orva::Json& reply) {
    return orva::json_text::file_text(reply);
}

}  // namespace quillbox
