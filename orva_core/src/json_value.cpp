#include "orva_core/json_value.h"

namespace orva::json_value {

namespace {

const Json& null_value() {
    static const Json null = nullptr;
    return null;
}

}  // namespace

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

std::string text_form(const Json& value) {
    return value.is_string() ? value.get<std::string>() : json_text::column_text(value);
}

std::string to_text(const Json& value) {
    return is_unset(value) ? std::string() : text_form(value);
}

const Json& member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return null_value();
    }
    const auto it = object.find(key);
    return it == object.end() ? null_value() : *it;
}

const Json& first_set(const Json& object, std::initializer_list<std::string_view> keys) {
    for (const auto key : keys) {
        const Json& value = member(object, key);
        if (!is_unset(value)) {
            return value;
        }
    }
    return null_value();
}

std::string member_text(const Json& object, std::string_view key) {
    return to_text(member(object, key));
}

std::string first_set_text(const Json& object, std::initializer_list<std::string_view> keys) {
    // A set value never has the empty text, so the first set member is the first non-empty one.
    return to_text(first_set(object, keys));
}

}  // namespace orva::json_value
