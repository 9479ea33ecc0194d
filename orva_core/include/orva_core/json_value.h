#pragma once

// Reading loosely typed values out of the suite's JSON files and result records.

#include <initializer_list>
#include <string>
#include <string_view>

#include "orva_core/json_text.h"

namespace orva::json_value {

// True for the values that the suite's "X, else Y" fall-back skips: absent (null), false,
// zero, the empty text, an empty list or object.
bool is_unset(const Json& value);

// A value as text: a text as it is, any other value (null and the unset ones included) in
// the column form.
std::string text_form(const Json& value);

// A value as text: text_form, but the empty text for unset values (see is_unset).
std::string to_text(const Json& value);

// `object[key]`, or null when `object` is not an object or has no such member.
const Json& member(const Json& object, std::string_view key);

// The first of `keys` whose member is set (not is_unset), or null when none is.
const Json& first_set(const Json& object, std::initializer_list<std::string_view> keys);

// `object[key]` as text (to_text), or the empty text when `object` is not an object or has
// no such member.
std::string member_text(const Json& object, std::string_view key);

// The first of `keys` whose member is set (not is_unset), as text; empty when none is.
std::string first_set_text(const Json& object, std::initializer_list<std::string_view> keys);

}  // namespace orva::json_value
