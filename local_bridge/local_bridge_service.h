#pragma once

// Our own Local Bridge: the HTTP service that runs tool requests on this machine, for when
// the suite's own bridge is not installed. It speaks the same contract as that one (the
// endpoints and replies that BridgeClient and the tool runner rely on), listens on the
// loopback address alone, and judges every request by the user's execution policy again
// before it runs it, so that another local program holding the token still cannot run what
// the policy refuses.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "local_bridge/service_tools.h"
#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/settings/paths.h"
#include "orva_core/clock.h"

namespace httplib {
class Server;
}

namespace orva::local_bridge_service {

// The port is held by someone else; the message names the holder when the system says.
class PortTakenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServiceOptions {
    // The token file goes to paths.config_dir; the policy and the audit log are the suite
    // folder's.
    Paths paths;
    int port = 0;  // 0: any free port (tests)
    ToolLimits limits{};
    std::ostream* log = nullptr;  // one line per request; nullptr: none
    Clock clock{};                // the time at the head of each log line
};

// The module id under which the service writes its audit rows.
inline constexpr const char* SERVICE_MODULE_ID = local_bridge::own_service_name;

class LocalBridgeService {
public:
    explicit LocalBridgeService(ServiceOptions options);
    ~LocalBridgeService();
    LocalBridgeService(const LocalBridgeService&) = delete;
    LocalBridgeService& operator=(const LocalBridgeService&) = delete;

    // Binds 127.0.0.1 at the port, then writes a fresh token file, so that a service that
    // cannot start leaves the running one's token alone. Throws PortTakenError when the port
    // is in use, std::runtime_error naming the file when the token cannot be written.
    void bind();
    // Serves requests until stop(); returns at once when bind() has not succeeded.
    void run();
    // Ends run() after the requests in progress; safe from any thread, also before run().
    void stop();

    int port() const { return port_; }
    const std::string& token() const { return token_; }

private:
    void add_routes();
    void log_line(const std::string& line) const;

    ServiceOptions options_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::string token_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_requested_{false};
};

}  // namespace orva::local_bridge_service
