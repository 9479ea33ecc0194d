#pragma once

#include <filesystem>
#include <string>

namespace summit_module {

// The kind of project in `folder`, from the names of its own entries (not recursing):
// "unreal_engine", "dotnet", "nodejs", "python", "golang", "rust", "cpp", "assets_only" or
// "unknown" (also when the folder cannot be listed).
std::string _detect_project_type(const std::filesystem::path& folder);

}  // namespace summit_module
