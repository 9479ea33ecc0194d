/*
 * Claims a port for one socket alone through SO_EXCLUSIVEADDRUSE, which must be set before bind.
 */
#include "orva_core/listen_socket.h"

#include <winsock2.h>

namespace orva::listen_socket {

void set_exclusive_port(std::uintptr_t socket) {
    const BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof(yes));
}

}  // namespace orva::listen_socket
