#pragma once

// A real HTTP server on 127.0.0.1 for tests that stand in for the Local Bridge or the cloud
// service. Register handlers on server(), then start(); or pass them as a setup function,
// which starts the server at once:
//
//     orva::test::LoopbackServer bridge([](httplib::Server& s) {
//         s.Get("/health", [](const httplib::Request&, httplib::Response& res) {
//             res.set_content("{\"status\": \"ok\"}", "application/json");
//         });
//     });
//     auto reply = orva::http::get(bridge.base_url() + "/health", {}, 1000ms);
//
// Handlers run on the server's own threads: guard what they share with the test. The
// destructor stops the server and waits for running handlers to return.

#include <functional>
#include <string>
#include <thread>

#include <httplib.h>

namespace orva::test {

// A port of 127.0.0.1 that refuses every connection: a socket of this process is bound to it
// and never listens, so that no server of a test running beside is given the port meanwhile
// (a server started and stopped leaves its port free for the next one to take). The socket
// stays until the program ends. Throws std::runtime_error when no port can be bound.
int refused_port();

class LoopbackServer {
public:
    LoopbackServer() = default;
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& setup);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }

    // Binds a free port and returns once the server accepts connections. Throws
    // std::runtime_error when no port can be bound or the server does not come up.
    void start();

    // The bound port; 0 before start().
    int port() const { return port_; }

    // "http://127.0.0.1:<port>", without a trailing "/".
    std::string base_url() const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace orva::test
