#pragma once

// A Local Bridge on loopback for tests: every endpoint of the contract, with replies a test
// can change, a record of what each request carried, and a second server on another port
// that a redirect can lead to.
//
//     test::FakeBridge bridge;
//     bridge.set_reply("/tool/run", {500, "boom", "text/plain"});
//     ToolManager runner(dir, auth, bridge.base_url());
//
// By default /health, /tools, /tool/run, /modules, /module/launch and /project/scan answer
// 200 with a small JSON object each (/tool/run: success true and a `result`).

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace orva::test {

struct FakeReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::chrono::milliseconds delay{0};  // waited before answering
    // When set, a 307 to this path on the other server instead of the body.
    std::optional<std::string> redirect_elsewhere = std::nullopt;
};

// What one request carried.
struct SeenRequest {
    std::string method;
    std::string path;
    std::string body;
    std::optional<std::string> token;  // X-ORVA-Local-Token, when sent
};

class FakeBridge {
public:
    FakeBridge();
    FakeBridge(const FakeBridge&) = delete;
    FakeBridge& operator=(const FakeBridge&) = delete;

    std::string base_url() const { return bridge_.base_url(); }
    std::string elsewhere_url() const { return elsewhere_.base_url(); }

    void set_reply(const std::string& path, FakeReply reply);

    // The requests so far, in arrival order, on the bridge and on the other server.
    std::vector<SeenRequest> requests() const;
    std::vector<SeenRequest> elsewhere_requests() const;

private:
    void serve(const httplib::Request& request, httplib::Response& response);
    static SeenRequest seen(const httplib::Request& request);

    mutable std::mutex mutex_;
    std::map<std::string, FakeReply> replies_;
    std::vector<SeenRequest> requests_;
    std::vector<SeenRequest> elsewhere_requests_;
    LoopbackServer elsewhere_;
    LoopbackServer bridge_;
};

}  // namespace orva::test
