#pragma once

// Applying a unified diff with GNU patch, to prove that a diff is exact.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillbox::test {

// The bytes that GNU patch makes of `original` with `diff`, worked in a copy under `scratch`.
// Fails the calling test (and returns what patch left) when patch reports an error.
std::string apply_with_patch(const std::filesystem::path& scratch, std::string_view original,
                             std::string_view diff);

}  // namespace quillbox::test
