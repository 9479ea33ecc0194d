// The libcurl transport beneath orva_core/http.h (see http_transport.h). It is built into a
// helper library of its own on systems that load it on demand, and it uses nothing of
// orva_core beyond the types of its header.

#include <curl/curl.h>

#include "http_transport.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace orva::http {
namespace {

using transport::lower;
using transport::Outcome;
using transport::Request;
using transport::same_name;

// A chain longer than this is a loop or an attack; browsers stop at about the same length.
constexpr int max_redirects = 30;

// curl_global_init is not thread-safe itself; every request goes through here first.
void ensure_global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The one place where a libcurl failure becomes our error. `detail` is the error buffer,
// often more specific than the code's own text; the URL is the request's, never a header.
HttpError make_error(CURLcode code, const char* detail, const std::string& method,
                     const std::string& url) {
    std::string text = "HTTP " + method + " " + url + " failed: " + curl_easy_strerror(code);
    if (detail != nullptr && detail[0] != '\0') {
        text += " (" + std::string(detail) + ")";
    }
    return HttpError(text);
}

HttpError too_large(const std::string& method, const std::string& url) {
    return HttpError("HTTP " + method + " " + url +
                     " failed: the reply is larger than the limit of " +
                     std::to_string(max_reply_bytes) + " bytes (" +
                     std::to_string(max_reply_bytes >> 20) + " MiB)");
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;

struct Hop {
    long status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
    // Header and body bytes received so far, counted against max_reply_bytes.
    std::size_t received = 0;
    bool too_large = false;

    // Counts `bytes` more; false, marking the reply too large, when they pass the limit.
    bool take(std::size_t bytes) {
        if (bytes > max_reply_bytes - received) {
            too_large = true;
            return false;
        }
        received += bytes;
        return true;
    }
};

// Returning less than was given makes libcurl stop reading, so a reply past the limit is cut
// off as it streams in and never held whole.
size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& hop = *static_cast<Hop*>(user);
    if (!hop.take(size * count)) {
        return 0;
    }
    hop.body.append(data, size * count);
    return size * count;
}

// Collects one response's header lines. A status line starts a new set, so interim
// responses (100 Continue) leave nothing behind.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& hop = *static_cast<Hop*>(user);
    if (!hop.take(size * count)) {
        return 0;
    }
    auto& headers = hop.headers;
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        headers.clear();
        return size * count;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return size * count;
    }
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
    }
    auto [it, inserted] = headers.try_emplace(lower(line.substr(0, colon)), value);
    if (!inserted) {
        it->second += ", ";
        it->second += value;
    }
    return size * count;
}

// A header name fit for an error text: its line breaks shown, never its value.
std::string sanitized(std::string_view name) {
    std::string out;
    for (const char c : name) {
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

Slist header_list(const Request& request) {
    curl_slist* list = nullptr;
    auto append = [&list](const std::string& line) {
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (grown == nullptr) {
            curl_slist_free_all(list);
            throw std::bad_alloc();
        }
        list = grown;
    };
    // A line break would end the header and let the rest pose as further headers; a NUL
    // would end it early, sending a token cut short.
    static constexpr std::string_view bad_in_value("\r\n\0", 3);
    static constexpr std::string_view bad_in_name("\r\n\0:", 4);
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || name.find_first_of(bad_in_name) != std::string::npos ||
            value.find_first_of(bad_in_value) != std::string::npos) {
            curl_slist_free_all(list);
            throw HttpError("HTTP " + request.method + " " + request.url +
                            " refused: the header \"" + sanitized(name) +
                            "\" has an invalid name or value");
        }
        // "Name;" is libcurl's way to send a header with an empty value.
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // libcurl would otherwise wait for a 100 Continue on larger bodies.
    append("Expect:");
    return Slist(list);
}

void set_options(CURL* curl, const Request& request, curl_slist* headers, Hop& hop,
                 long remaining_ms, char* error_buffer) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // We follow redirects ourselves, so libcurl's own scheme filter for them does not apply.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, remaining_ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, remaining_ms);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &hop);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &hop);
    // A reply that announces its length past the limit is refused before its body is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_reply_bytes));
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
}

Hop perform(CURL* curl, const Request& request, long remaining_ms) {
    Hop hop;
    char error_buffer[CURL_ERROR_SIZE] = {};
    const Slist headers = header_list(request);
    curl_easy_reset(curl);
    set_options(curl, request, headers.get(), hop, remaining_ms, error_buffer);
    const CURLcode code = curl_easy_perform(curl);
    if (hop.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        throw too_large(request.method, request.url);
    }
    if (code != CURLE_OK) {
        throw make_error(code, error_buffer, request.method, request.url);
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &hop.status);
    return hop;
}

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin&) const = default;
};

std::string url_part(CURLU* url, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) {
        return {};
    }
    std::string out(text);
    curl_free(text);
    return out;
}

Origin origin_of(CURLU* url) {
    return {lower(url_part(url, CURLUPART_SCHEME, 0)), lower(url_part(url, CURLUPART_HOST, 0)),
            url_part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

// A redirect's target: its Location resolved against the URL that answered it.
struct Target {
    std::string url;
    Origin origin;
    bool same_origin = false;
};

Target resolve(const std::string& base, const std::string& location, const std::string& method) {
    Url url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) {
        throw make_error(CURLE_URL_MALFORMAT, nullptr, method, base);
    }
    const Origin from = origin_of(url.get());
    // Setting a URL on a handle that holds one resolves a relative reference against it.
    const unsigned int flags = CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME;
    if (curl_url_set(url.get(), CURLUPART_URL, location.c_str(), flags) != CURLUE_OK) {
        throw make_error(CURLE_URL_MALFORMAT, "bad Location in redirect", method, base);
    }
    const Origin to = origin_of(url.get());
    return {url_part(url.get(), CURLUPART_URL, 0), to, to == from};
}

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool is_token_header(const std::pair<std::string, std::string>& header) {
    return same_name(header.first, "Authorization") ||
           same_name(header.first, "X-ORVA-Local-Token");
}

void drop_token_headers(Headers& headers) {
    std::erase_if(headers, is_token_header);
}

// A POST whose body or headers carry a secret stays within its origin for the whole chain,
// also after a 303 has turned it into a GET: the other host's answer must not come back as
// the answer to a request that proved who the user is.
bool must_stay_home(const Request& request) {
    return request.method == "POST" &&
           (request.kind == Body::secret ||
            std::any_of(request.headers.begin(), request.headers.end(), is_token_header));
}

HttpError refused_redirect(const Request& request, const Origin& to) {
    return HttpError("HTTP " + request.method + " " + request.url +
                     " refused: a redirect to another origin (" + to.scheme + "://" + to.host +
                     ":" + to.port + ") for a request that carries a secret");
}

// One request on `curl`, whose connection cache lets a later request on the same handle
// reuse the connection.
Response send(CURL* curl, Request request, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    const bool stay_home = must_stay_home(request);
    for (int redirects = 0;; ++redirects) {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) {
            throw make_error(CURLE_OPERATION_TIMEDOUT, "time-out reached during redirects",
                             request.method, request.url);
        }
        Hop hop = perform(curl, request, static_cast<long>(remaining.count()));
        const auto location = hop.headers.find("location");
        if (!is_redirect(hop.status) || location == hop.headers.end()) {
            return {hop.status, std::move(hop.headers), std::move(hop.body)};
        }
        if (redirects == max_redirects) {
            throw make_error(CURLE_TOO_MANY_REDIRECTS, nullptr, request.method, request.url);
        }
        Target target = resolve(request.url, location->second, request.method);
        if (!target.same_origin) {
            if (stay_home) {
                throw refused_redirect(request, target.origin);
            }
            drop_token_headers(request.headers);
        }
        if (request.method == "POST" && hop.status != 307 && hop.status != 308) {
            request.method = "GET";
            request.body.clear();
            std::erase_if(request.headers, [](const auto& header) {
                return same_name(header.first, "Content-Type");
            });
        }
        request.url = std::move(target.url);
    }
}

Outcome send_on(void* connection, const Request& request, std::chrono::milliseconds timeout) {
    Outcome outcome;
    try {
        if (connection == nullptr) {
            throw make_error(CURLE_FAILED_INIT, nullptr, request.method, request.url);
        }
        outcome.response = send(static_cast<CURL*>(connection), request, timeout);
    } catch (const HttpError& e) {
        outcome.error = e.what();
    }
    return outcome;
}

void* open_connection() {
    ensure_global_init();
    return curl_easy_init();
}

void close_connection(void* connection) {
    curl_easy_cleanup(static_cast<CURL*>(connection));
}

constexpr transport::Functions curl_functions{transport::interface_version, open_connection,
                                              close_connection, send_on};

}  // namespace
}  // namespace orva::http

const orva::http::transport::Functions* orva_http_curl_transport() {
    return &orva::http::curl_functions;
}
