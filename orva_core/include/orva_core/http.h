#pragma once

// The one HTTP client of the SDK, over libcurl.

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "orva_core/json_text.h"

namespace orva::http {

// A transport failure: no connection, a time-out, a malformed URL, too many redirects, a
// redirect refused, a reply past max_reply_bytes. The text is libcurl's or ours, with the method
// and URL (never a header value).
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most bytes of headers and body that one reply (each hop of a redirect chain) may bring.
// Every reply of the cloud service, the AI service and the Local Bridge is JSON far below it;
// a reply that grows past it, or announces a length past it, fails the request with an
// HttpError that names the limit, and what was received of it is let go.
inline constexpr std::size_t max_reply_bytes = std::size_t{32} << 20;

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Response {
    long status = 0;
    // The final response's headers, names in lower case; a repeated header's values are
    // joined with ", ".
    std::map<std::string, std::string> headers;
    std::string body;

    // The value of a header, by name in any case; empty when absent.
    std::string header(std::string_view name) const;
};

// Whether a request body carries a secret (a refresh token, a password).
enum class Body { plain, secret };

// GET `url`. Redirects are followed (at most 30; only to http and https URLs); a redirect that
// leaves the origin (scheme, host or port) drops the "Authorization" and "X-ORVA-Local-Token"
// headers for the rest of the chain. `timeout` covers the whole chain. Any status is an
// answer; HttpError only for transport failures, and for a header name or value holding a
// line break or a NUL (which would end the header early).
Response get(const std::string& url, const Headers& headers, std::chrono::milliseconds timeout);

// POST `body` as JSON (column text, "Content-Type: application/json" unless a header says
// otherwise). Redirects as for get; 301, 302 and 303 continue as GET. A POST that carries a
// secret, in a token header ("Authorization", "X-ORVA-Local-Token") or in a body marked
// Body::secret, never leaves its origin: a redirect to another origin, whatever its status,
// ends the request with HttpError before anything is sent there, so that neither the secret
// nor the question reaches that host and no answer of that host comes back as the reply.
// Throws HttpError.
Response post_json(const std::string& url, const Json& body, const Headers& headers,
                   std::chrono::milliseconds timeout, Body kind = Body::plain);

// A run of requests that may share one connection: post_json has the contract of the free
// post_json, but the connection of an earlier request is reused when the server keeps it
// open (HTTP keep-alive), which spares a connection set-up per request in a loop. One thread
// at a time; the connection closes when the session goes away.
class Session {
public:
    Session();
    ~Session();
    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;

    Response post_json(const std::string& url, const Json& body, const Headers& headers,
                       std::chrono::milliseconds timeout, Body kind = Body::plain);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

// `url` without its trailing "/" characters.
std::string strip_trailing_slashes(std::string url);

}  // namespace orva::http
