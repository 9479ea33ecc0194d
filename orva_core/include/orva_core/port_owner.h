#pragma once

// Who holds a local TCP port, for the message of a service that cannot bind it.

#include <optional>
#include <string>

namespace orva::port_owner {

// "process 1234 (name)" for the process that listens on TCP `port` of this machine, when the
// system lets us see it; nullopt otherwise. Never throws.
std::optional<std::string> describe(int port);

}  // namespace orva::port_owner
