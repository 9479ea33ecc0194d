/*
 * Turns Local Bridge responses into JSON objects or exceptions, and builds the record for a failed
 * request. get_object and post_object send through the client, then hand the response to
 * object_body, which checks status, syntax and type in that order.
 */
#include "bridge/bridge_reply.h"

namespace orva::bridge_reply {

namespace {

// Expects a status of 400 or above: 404 on a GET gives "HTTP 404 Client Error for GET <url>", 503
// gives "Server Error".
std::string status_text(long status, std::string_view method, const std::string& url) {
    const char* kind = status < 500 ? "Client Error" : "Server Error";
    return "HTTP " + std::to_string(status) + " " + kind + " for " + std::string(method) + " " +
           url;
}

}  // namespace

HttpStatusError::HttpStatusError(long status, std::string_view method, const std::string& url)
    : std::runtime_error(status_text(status, method, url)), status_(status) {}

Json object_body(const http::Response& response, std::string_view method, const std::string& url) {
    // Checked before parsing, so an error status whose body is not JSON is still reported by its
    // status.
    if (response.status >= 400) {
        throw HttpStatusError(response.status, method, url);
    }
    const std::string where = "Local Bridge reply to " + std::string(method) + " " + url;
    Json body;
    try {
        body = json_text::parse(response.body);
    } catch (const JsonParseError& e) {
        throw std::runtime_error(where + " is not JSON: " + e.what());
    }
    // Valid JSON such as [] or null is refused too, so callers can look up members directly.
    if (!body.is_object()) {
        throw std::runtime_error(where + " is not a JSON object");
    }
    return body;
}

Json get_object(const BridgeClient& client, std::string_view path,
                std::chrono::milliseconds timeout) {
    BridgeRequest request;
    request.timeout = timeout;
    return object_body(client.get(path, request), "GET", client.url_for(path));
}

Json post_object(const BridgeClient& client, std::string_view path, const Json& body,
                 std::chrono::milliseconds timeout) {
    BridgeRequest request;
    // Always set, so the client's longer-lived tool_run default never applies here.
    request.timeout = timeout;
    return object_body(client.post(path, body, request), "POST", client.url_for(path));
}

Json failure(const std::string& error) {
    Json record = Json::object();
    record["success"] = false;
    record["error"] = error;
    return record;
}

}  // namespace orva::bridge_reply
