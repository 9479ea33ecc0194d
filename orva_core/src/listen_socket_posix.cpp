/*
 * Sets SO_REUSEADDR on a socket, which must happen before bind to count.
 */
#include "orva_core/listen_socket.h"

#include <sys/socket.h>

namespace orva::listen_socket {

void set_exclusive_port(std::uintptr_t socket) {
    const int yes = 1;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}  // namespace orva::listen_socket
