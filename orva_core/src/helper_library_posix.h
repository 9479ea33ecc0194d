#pragma once

// The helper libraries that programs load late, from the programs' own helper folder
// (libexec/quillbox beside bin): each holds what most program runs never need, together with
// the libraries that it brings.

#include <filesystem>
#include <string>

namespace orva::helper_library {

// The helper library file named `name` ("liborva_http.so") in the programs' helper folder.
std::filesystem::path path_of(const std::string& name);

// Loads the helper library `name`, kept loaded for the rest of the process, and returns the
// address of its function `entry_point`. Throws std::runtime_error naming the file and the
// system's reason when the library or the function is missing.
void* load_entry(const std::string& name, const std::string& entry_point);

}  // namespace orva::helper_library
