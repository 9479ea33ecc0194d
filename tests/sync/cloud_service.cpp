/*
 * Answers the push and pull requests of the devices under test from events held in memory. Both
 * handlers first check the request; a malformed one gets its error status and is not recorded. A
 * well-formed one is recorded, then push adds its events to the list that pull serves from a given
 * position. Requests can arrive while the test sets replies or reads the records, so one mutex
 * guards all of that state.
 */
#include "tests/sync/cloud_service.h"

#include <thread>

namespace orva::test {
namespace {

// The request's JSON object body, or an error reply already set.
std::optional<SeenRequest> read_request(const httplib::Request& request,
                                        httplib::Response& response) {
    // The match is exact: a value with parameters, such as "application/json; charset=utf-8", also
    // gets 415.
    if (request.get_header_value("Content-Type") != "application/json") {
        response.status = 415;
        return std::nullopt;
    }
    SeenRequest seen;
    if (!json_text::try_parse(request.body, seen.body) || !seen.body.is_object()) {
        response.status = 400;
        return std::nullopt;
    }
    if (request.has_header("Authorization")) {
        seen.authorization = request.get_header_value("Authorization");
    }
    return seen;
}

}  // namespace

CloudService::CloudService() {
    server_.server().Post("/api/sync/push", [this](const auto& request, auto& response) {
        handle_push(request, response);
    });
    server_.server().Post("/api/sync/pull", [this](const auto& request, auto& response) {
        handle_pull(request, response);
    });
    server_.start();
}

void CloudService::set_push_status(int status) {
    std::lock_guard lock(mutex_);
    push_status_ = status;
}

void CloudService::set_push_delay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    push_delay_ = delay;
}

void CloudService::set_pull_reply(FixedReply reply) {
    std::lock_guard lock(mutex_);
    pull_reply_ = std::move(reply);
}

void CloudService::add_event(const Json& event) {
    std::lock_guard lock(mutex_);
    keep(event);
}

std::vector<SeenRequest> CloudService::pushes() const {
    std::lock_guard lock(mutex_);
    return pushes_;
}

std::vector<SeenRequest> CloudService::pulls() const {
    std::lock_guard lock(mutex_);
    return pulls_;
}

Json CloudService::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

// The caller must hold mutex_; it is not recursive, so locking it here as well would deadlock. The
// first event with an id stays and later ones are dropped, whereas events with no id or a null one
// are each appended.
void CloudService::keep(const Json& event) {
    const Json id = event.value("event_id", Json(nullptr));
    if (!id.is_null()) {
        for (const Json& kept : events_) {
            if (kept.value("event_id", Json(nullptr)) == id) {
                return;
            }
        }
    }
    events_.push_back(event);
}

void CloudService::handle_push(const httplib::Request& request, httplib::Response& response) {
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(mutex_);
        delay = push_delay_;
    }
    // Sleeping without the lock leaves pulls and setters free to run meanwhile. The status is read
    // after the wait, so one set during it still applies.
    std::this_thread::sleep_for(delay);
    auto seen = read_request(request, response);
    if (!seen) {
        return;
    }
    std::lock_guard lock(mutex_);
    // Recorded before the status is looked at, so a push answered with an error still shows in
    // pushes().
    pushes_.push_back(*seen);
    response.status = push_status_;
    if (push_status_ < 400 && seen->body.contains("events") && seen->body["events"].is_array()) {
        for (const Json& event : seen->body["events"]) {
            keep(event);
        }
    }
    response.set_content("{\"accepted\": true}", "application/json");
}

void CloudService::handle_pull(const httplib::Request& request, httplib::Response& response) {
    auto seen = read_request(request, response);
    if (!seen) {
        return;
    }
    std::lock_guard lock(mutex_);
    pulls_.push_back(*seen);
    if (pull_reply_) {
        response.status = pull_reply_->status;
        response.set_content(pull_reply_->body, "application/json");
        return;
    }
    // The position is the count of kept events that the caller has already seen.
    std::size_t since = 0;
    if (seen->body.contains("since_event_id")) {
        since = seen->body["since_event_id"].get<std::size_t>();
    }
    Json served = Json::array();
    // With three events kept, position 1 serves the second and third; a position at or past the
    // end serves an empty list.
    for (std::size_t i = since; i < events_.size(); ++i) {
        served.push_back(events_[i]);
    }
    response.set_content(json_text::column_text(Json{{"events", served}}), "application/json");
}

}  // namespace orva::test
