/*
 * Reads an environment variable through get and reports one set to nothing as unset.
 */
#include "orva_core/environment.h"

namespace orva::environment {

std::optional<std::string> get_non_empty(const char* name) {
    std::optional<std::string> value = get(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace orva::environment
