#pragma once

// The rule by which a project's folder names its id.

#include <string>
#include <string_view>

namespace orva {

// The project id of a path text: UUID version 5 (URL namespace) of "orva:project:" + path,
// taken as given. register_project normalises the path first; the legacy import does not.
std::string _uid_for_path(std::string_view path);

}  // namespace orva
