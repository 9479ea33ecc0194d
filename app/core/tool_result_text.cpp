#include "app/core/tool_result_text.h"

namespace quillbox {

namespace {

const orva::Json& member(const orva::Json& record, const char* key) {
    static const orva::Json absent;
    if (!record.is_object()) {
        return absent;
    }
    const auto found = record.find(key);
    return found == record.end() ? absent : *found;
}

std::string shown(const orva::Json& value) {
    return value.is_string() ? value.get<std::string>() : orva::json_text::file_text(value);
}

}  // namespace

bool is_empty_value(const orva::Json& value) {
    if (value.is_null()) {
        return true;
    }
    if (value.is_boolean()) {
        return !value.get<bool>();
    }
    if (value.is_number()) {
        return value == 0;
    }
    if (value.is_string()) {
        return value.get_ref<const std::string&>().empty();
    }
    return value.empty();
}

std::string output_text(const orva::Json& record, std::string_view fallback) {
    for (const char* key : {"result", "error"}) {
        const orva::Json& value = member(record, key);
        if (!is_empty_value(value)) {
            return shown(value);
        }
    }
    return std::string(fallback);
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
    const orva::Json& error = member(record, "error");
    return is_empty_value(error) ? std::string("failed") : shown(error);
}

std::string reply_text(const orva::Json& reply) {
    return orva::json_text::file_text(reply);
}

}  // namespace quillbox
