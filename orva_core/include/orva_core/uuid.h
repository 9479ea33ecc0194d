#pragma once

#include <string>
#include <string_view>

namespace orva::uuid {

// A random UUID version 4 from the system's secure random source, lower-case text.
std::string v4();

// The name-based UUID version 5 (SHA-1) of `name` in the standard URL namespace
// (6ba7b811-9dad-11d1-80b4-00c04fd430c8), lower-case text.
std::string v5_url(std::string_view name);

}  // namespace orva::uuid
