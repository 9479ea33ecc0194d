#pragma once

// Reading the Local Bridge's answers as its callers rely on them: a final status below 400
// and a body that is a JSON object.

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "orva_client_sdk/bridge/bridge_client.h"
#include "orva_core/http.h"
#include "orva_core/json_text.h"

namespace orva::bridge_reply {

// A final status of 400 or above. The text names the status, the method and the URL.
class HttpStatusError : public std::runtime_error {
public:
    HttpStatusError(long status, std::string_view method, const std::string& url);
    long status() const { return status_; }

private:
    long status_;
};

// The reply's body as a JSON object. Throws HttpStatusError for a status of 400 or above and
// std::runtime_error naming the method and URL for a body that is not JSON or not an object.
Json object_body(const http::Response& response, std::string_view method, const std::string& url);

// GET or POST `path` on `client` with `timeout`, the reply read as object_body reads it.
// Throws what the client and object_body throw.
Json get_object(const BridgeClient& client, std::string_view path,
                std::chrono::milliseconds timeout);
Json post_object(const BridgeClient& client, std::string_view path, const Json& body,
                 std::chrono::milliseconds timeout);

// The record by which a request that did not succeed is answered: `success` false and the
// error's text.
Json failure(const std::string& error);

}  // namespace orva::bridge_reply
