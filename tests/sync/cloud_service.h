#pragma once

// The cloud service's two sync endpoints on loopback, as the tests need them. By default it
// keeps every pushed event (once per event id, as a real service would) and serves what it
// keeps on pull, after `since_event_id` when one is sent; a test can instead fix the status
// and body of either reply, or slow the push down. Every request is recorded with its
// "Authorization" header and its JSON body; a request whose body is not a JSON object or whose
// content type is not JSON gets 400 / 415.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "orva_core/json_text.h"
#include "tests/support/loopback_server.h"

namespace orva::test {

struct SeenRequest {
    std::optional<std::string> authorization;  // absent when the request had none
    Json body;
};

struct FixedReply {
    int status = 200;
    std::string body;
};

class CloudService {
public:
    CloudService();

    std::string base_url() const { return server_.base_url(); }

    // Every push is answered with `status` (its events are not kept when it is 400 or above).
    void set_push_status(int status);
    // Every push waits this long before it answers.
    void set_push_delay(std::chrono::milliseconds delay);
    // Every pull is answered with this reply instead of the kept events.
    void set_pull_reply(FixedReply reply);
    // Adds an event to those served on pull, as another device's push would.
    void add_event(const Json& event);

    std::vector<SeenRequest> pushes() const;
    std::vector<SeenRequest> pulls() const;
    // The kept events, in the order received.
    Json events() const;

private:
    void keep(const Json& event);
    void handle_push(const httplib::Request& request, httplib::Response& response);
    void handle_pull(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex mutex_;
    int push_status_ = 200;
    std::chrono::milliseconds push_delay_{0};
    std::optional<FixedReply> pull_reply_;
    Json events_ = Json::array();
    std::vector<SeenRequest> pushes_;
    std::vector<SeenRequest> pulls_;
    LoopbackServer server_;
};

}  // namespace orva::test
