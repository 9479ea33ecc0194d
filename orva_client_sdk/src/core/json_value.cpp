/*
 * Decides which JSON values count as not given and reads members as text under that rule. is_unset
 * holds the rule, to_text applies it, and the member readers build on to_text. Unset values come
 * out as empty text, so readers of the text cannot tell false or 0 from a missing member.
 */
#include "core/json_value.h"

namespace orva::json_value {

bool is_unset(const Json& value) {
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
        // nlohmann's empty() is false for every text, the empty one included.
        return value.get_ref<const Json::string_t&>().empty();
    }
    if (value.is_array() || value.is_object()) {
        return value.empty();
    }
    return false;
}

std::string to_text(const Json& value) {
    if (is_unset(value)) {
        return {};
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return json_text::column_text(value);
}

std::string member_text(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return {};
    }
    const auto it = object.find(key);
    return it == object.end() ? std::string() : to_text(*it);
}

std::string first_set_text(const Json& object, std::initializer_list<std::string_view> keys) {
    // With keys a and b, {"a": 0, "b": "x"} gives "x": a is present but counts as unset.
    for (const auto key : keys) {
        if (auto text = member_text(object, key); !text.empty()) {
            return text;
        }
    }
    return {};
}

}  // namespace orva::json_value
