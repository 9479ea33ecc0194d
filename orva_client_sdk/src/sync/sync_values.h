#pragma once

// How the sync engine reads the loosely typed values of queue rows and remote events.

#include <cstdint>
#include <string>

#include "orva_core/json_text.h"

namespace orva::sync_values {

// The integer value of a version: an integer as it is, a finite number without its fraction,
// true as 1, a text holding an optionally signed decimal integer (blanks around it allowed).
// Throws std::invalid_argument for anything else (a text with letters, a list, an object,
// a number out of range).
std::int64_t to_version(const Json& value);

// to_version of a set value; 1 for null and the other unset values (json_value::is_unset).
std::int64_t version_or_one(const Json& value);

// `value` as text trimmed of surrounding white space; empty for null and the other unset
// values.
std::string trimmed_text(const Json& value);

}  // namespace orva::sync_values
