#pragma once

// A listening socket that owns its port alone: a second service that binds the same port
// must fail, not share the port's connections with the first (as SO_REUSEPORT would let it
// on Linux).

#include <cstdint>

namespace orva::listen_socket {

// Sets the options on `socket` (a socket descriptor, or a Windows SOCKET handle) before it is
// bound: SO_REUSEADDR on POSIX systems, so that a restart finds the port free while old
// connections wait out their time; SO_EXCLUSIVEADDRUSE on Windows.
void set_exclusive_port(std::uintptr_t socket);

}  // namespace orva::listen_socket
