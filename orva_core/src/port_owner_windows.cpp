#include "orva_core/port_owner.h"

namespace orva::port_owner {

// Windows would need the IP helper's table of TCP owners; the message then names the port
// alone.
std::optional<std::string> describe(int /*port*/) {
    return std::nullopt;
}

}  // namespace orva::port_owner
