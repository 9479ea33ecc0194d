#pragma once

// The data folders installed with the programs (the migrations, the vault templates).

#include <filesystem>
#include <string_view>

namespace orva {

// The data folder `name` of the running program: <program's folder>/../share/quillbox/<name>
// in the default layout, the same relative place in the build tree and in every installed
// tree, so that a tree works wherever it lies. The build rule that fills such a folder is
// quillbox_data_folder() (cmake/data_folders.cmake). Returns an empty path when the
// executable's path cannot be read; whether the folder exists is the caller's question.
std::filesystem::path installed_data_dir(std::string_view name);

}  // namespace orva
