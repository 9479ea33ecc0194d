#pragma once

// The transport beneath orva_core/http.h: libcurl (http_curl.cpp), reached through a table of
// functions. Where the system lets a program load a library late, the table lives in a helper
// library that the first request loads, so that a program run that makes no request never
// loads libcurl and the few dozen libraries it brings (http_transport_posix.cpp); elsewhere it
// is linked in (http_transport_windows.cpp).

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "orva_core/http.h"

namespace orva::http::transport {

// `text` in ASCII lower case: header names and URL schemes and hosts compare so.
inline std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Whether two header names are the same name (they ignore ASCII case).
inline bool same_name(std::string_view a, std::string_view b) {
    return lower(a) == lower(b);
}

// Raised whenever the table changes, so that a helper library of another build is refused.
inline constexpr int interface_version = 1;

struct Request {
    std::string method;  // "GET" or "POST"
    std::string url;
    Headers headers;
    std::string body;  // sent for POST only
    Body kind = Body::plain;
};

// What a request came to: the final response, or the text of the HttpError to raise.
struct Outcome {
    Response response;
    std::optional<std::string> error;
};

struct Functions {
    int version;
    // A connection cache for a run of requests; null when libcurl could not make one, which
    // `send` then reports as the request's failure.
    void* (*open)();
    void (*close)(void* connection);
    // One request on `connection`, redirects followed as http.h says; transport failures come
    // back in the outcome.
    Outcome (*send)(void* connection, const Request& request, std::chrono::milliseconds timeout);
};

// The transport, loaded at the first call. Throws HttpError naming the helper library and the
// system's reason when it cannot be loaded; a later call tries again.
const Functions& functions();

}  // namespace orva::http::transport

// The table of the libcurl transport, the helper library's one entry point.
extern "C" const orva::http::transport::Functions* orva_http_curl_transport();
