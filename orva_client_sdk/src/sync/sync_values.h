#pragma once

// How the sync engine reads the loosely typed values of queue rows and remote events.

#include <cstdint>
#include <string>

#include "orva_client_sdk/core/http.h"
#include "orva_client_sdk/core/json_text.h"

namespace orva::sync_values {

// The integer value of a version: an integer as it is, a finite number without its fraction,
// true as 1, a text holding an optionally signed decimal integer (blanks around it allowed).
// Throws std::invalid_argument for anything else (a text with letters, a list, an object,
// a number out of range).
std::int64_t to_version(const Json& value);

// `value` as text trimmed of surrounding white space; empty for null and the other unset
// values.
std::string trimmed_text(const Json& value);

// `object[key]`, or null when `object` is not an object or lacks the key.
const Json& member(const Json& object, const char* key);

// The first of `keys` whose member is set (see json_value::is_unset), or null.
const Json& first_set(const Json& object, std::initializer_list<const char*> keys);

// Throws http::HttpError naming the URL and status when `reply` has a status of 400 or above.
void require_accepted(const http::Response& reply, const std::string& url);

}  // namespace orva::sync_values
