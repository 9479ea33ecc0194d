#pragma once

// The suite's one rule for whether a JSON value counts as set: false, null, zero and empty
// texts, lists and objects do not; everything else does.

#include "orva_client_sdk/core/json_text.h"

namespace orva {

inline bool is_truthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return value.get<Json::number_integer_t>() != 0;
        case Json::value_t::number_unsigned:
            return value.get<Json::number_unsigned_t>() != 0;
        case Json::value_t::number_float:
            return value.get<Json::number_float_t>() != 0.0;
        case Json::value_t::string:
            return !value.get_ref<const Json::string_t&>().empty();
        case Json::value_t::binary:
            return !value.get_binary().empty();
        case Json::value_t::array:
        case Json::value_t::object:
            return !value.empty();
        default:
            return false;
    }
}

}  // namespace orva
