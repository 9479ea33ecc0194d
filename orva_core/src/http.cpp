/*
 * Sends GET and POST requests through the transport's function table and turns the outcome into a
 * Response or an HttpError. A Connection owns one transport handle: get opens one for a single
 * request, while a Session keeps its own for later posts. The free post_json is a Session used
 * once, so both prepare headers and body alike.
 */
#include "orva_core/http.h"

#include <algorithm>
#include <utility>

#include "http_transport.h"

namespace orva::http {
namespace {

using transport::lower;
using transport::same_name;

// The transport reports failure as text in its outcome; here it becomes an exception.
Response sent(void* connection, const transport::Request& request,
              std::chrono::milliseconds timeout) {
    transport::Outcome outcome = transport::functions().send(connection, request, timeout);
    if (outcome.error) {
        throw HttpError(*outcome.error);
    }
    return std::move(outcome.response);
}

// A connection of the transport, closed with it.
class Connection {
public:
    Connection() : handle_(transport::functions().open()) {}
    ~Connection() {
        if (handle_ != nullptr) {
            transport::functions().close(handle_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void* get() const { return handle_; }

private:
    void* handle_;
};

}  // namespace

std::string Response::header(std::string_view name) const {
    // The look-up relies on the transport storing names in lower case. A missing header gives the
    // same empty text as one with an empty value.
    const auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

Response get(const std::string& url, const Headers& headers, std::chrono::milliseconds timeout) {
    const Connection connection;
    return sent(connection.get(), {"GET", url, headers, {}, Body::plain}, timeout);
}

Response post_json(const std::string& url, const Json& body, const Headers& headers,
                   std::chrono::milliseconds timeout, Body kind) {
    Session session;
    return session.post_json(url, body, headers, timeout, kind);
}

struct Session::Handle {
    Connection connection;
};

Session::Session() = default;
Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

Response Session::post_json(const std::string& url, const Json& body, const Headers& headers,
                            std::chrono::milliseconds timeout, Body kind) {
    Headers all = headers;
    const bool has_type = std::any_of(all.begin(), all.end(), [](const auto& header) {
        return same_name(header.first, "Content-Type");
    });
    if (!has_type) {
        all.emplace_back("Content-Type", "application/json");
    }
    // Opens a connection on first use, after a move has emptied the session, or when the last
    // opening gave null, so a failed opening is tried again.
    if (!handle_ || handle_->connection.get() == nullptr) {
        handle_ = std::make_unique<Handle>();
    }
    return sent(handle_->connection.get(),
                {"POST", url, std::move(all), json_text::column_text(body), kind}, timeout);
}

// Text made only of slashes ends up empty: "a//" gives "a" and "//" gives nothing.
std::string strip_trailing_slashes(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

}  // namespace orva::http
