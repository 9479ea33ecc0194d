/*
 * Looks a variable up with getenv and returns a copy, since later environment changes may
 * invalidate the pointer.
 */
#include "orva_core/environment.h"

#include <cstdlib>

namespace orva::environment {

std::optional<std::string> get(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

}  // namespace orva::environment
