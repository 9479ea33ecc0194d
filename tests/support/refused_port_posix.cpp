/*
 * Reserves a loopback port that refuses connections by binding a socket and never calling listen()
 * on it.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tests/support/loopback_server.h"

namespace orva::test {

namespace {

int bound_port() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still zero, which lets the system choose a free port; getsockname() then writes
    // the chosen one back into address.
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error(std::string("refused_port: no port of 127.0.0.1 bound: ") +
                                 std::strerror(errno));
    }
    return ntohs(address.sin_port);  // the socket stays open: it holds the port
}

}  // namespace

int refused_port() {
    // Bound once, on the first call; later calls return the same port.
    static const int port = bound_port();
    return port;
}

}  // namespace orva::test
