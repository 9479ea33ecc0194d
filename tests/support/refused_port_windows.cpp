/*
 * Reserves a loopback port that refuses connections, by way of a Winsock socket that is bound but
 * never listens.
 */
#include <winsock2.h>

#include <stdexcept>
#include <string>

#include "tests/support/loopback_server.h"

namespace orva::test {

namespace {

int bound_port() {
    WSADATA started{};
    // Winsock must be started before the first socket call. No WSACleanup follows, as it would
    // take away the socket that holds the port.
    if (::WSAStartup(MAKEWORD(2, 2), &started) != 0) {
        throw std::runtime_error("refused_port: Winsock did not start");
    }
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // The zero port in address asks for a free one, which getsockname() reads back.
    if (socket == INVALID_SOCKET ||
        ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("refused_port: no port of 127.0.0.1 bound (Winsock error " +
                                 std::to_string(::WSAGetLastError()) + ")");
    }
    return ntohs(address.sin_port);  // the socket stays open: it holds the port
}

}  // namespace

int refused_port() {
    static const int port = bound_port();
    return port;
}

}  // namespace orva::test
