#pragma once

// The one HTTP client of the SDK, over libcurl.

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "orva_client_sdk/core/json_text.h"

namespace orva::http {

// A transport failure: no connection, a time-out, a malformed URL, too many redirects.
// The text is libcurl's, with the method and URL (never a header value).
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Response {
    long status = 0;
    std::map<std::string, std::string> headers;  // names in lower case; the final response's
    std::string body;

    // The value of a header, by name in any case; empty when absent.
    std::string header(std::string_view name) const;
};

// GET `url`. Redirects are followed; a redirect that leaves the origin (scheme, host or port)
// drops the "Authorization" and "X-ORVA-Local-Token" headers. Throws HttpError.
Response get(const std::string& url, const Headers& headers, std::chrono::milliseconds timeout);

// POST `body` as JSON (column text, "Content-Type: application/json" unless a header says
// otherwise). Redirects as for get; 301, 302 and 303 continue as GET. Throws HttpError.
Response post_json(const std::string& url, const Json& body, const Headers& headers,
                   std::chrono::milliseconds timeout);

// `url` without its trailing "/" characters.
std::string strip_trailing_slashes(std::string url);

}  // namespace orva::http
