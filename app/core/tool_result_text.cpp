#include "app/core/tool_result_text.h"

#include "orva_core/json_value.h"

namespace quillbox {

using orva::json_value::member;

std::string output_text(const orva::Json& record, std::string_view fallback) {
    const std::string text = orva::json_value::first_set_text(record, {"result", "error"});
    return text.empty() ? std::string(fallback) : text;
}

bool is_policy_refusal(const orva::Json& record) {
    const orva::Json& error = member(record, "error");
    return error.is_string() &&
           error.get_ref<const std::string&>().starts_with(POLICY_BLOCKED_PREFIX);
}

bool succeeded(const orva::Json& record) {
    const orva::Json& success = member(record, "success");
    return success.is_boolean() && success.get<bool>();
}

std::string error_or_failed(const orva::Json& record) {
    const std::string error = orva::json_value::member_text(record, "error");
    return error.empty() ? std::string("failed") : error;
}

std::string reply_text(const orva::Json& reply) {
    return orva::json_text::file_text(reply);
}

}  // namespace quillbox
