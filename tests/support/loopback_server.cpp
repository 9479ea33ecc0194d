#include "tests/support/loopback_server.h"

#include <chrono>
#include <stdexcept>

namespace orva::test {

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& setup) {
    setup(server_);
    start();
}

LoopbackServer::~LoopbackServer() {
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LoopbackServer::start() {
    if (thread_.joinable()) {
        throw std::logic_error("the loopback server is already started");
    }
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("cannot bind a loopback port for the test server");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket accepts already (connections queue in its backlog); is_running tells that
    // the accept loop has begun, so that stop() cannot race past it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the loopback test server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string LoopbackServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace orva::test
