/*
 * Rejects an empty path with an error that names the argument in the caller's own words.
 */
#include "vault/path_arguments.h"

#include <stdexcept>
#include <string>

namespace orva::path_arguments {

void require_given(const std::filesystem::path& path, std::string_view what) {
    if (path.empty()) {
        throw std::invalid_argument(std::string(what) + " is empty");
    }
}

}  // namespace orva::path_arguments
