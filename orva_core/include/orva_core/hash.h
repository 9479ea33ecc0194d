#pragma once

#include <string>
#include <string_view>

namespace orva::hash {

// SHA-256 of the bytes of `data`, as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view data);

}  // namespace orva::hash
