/*
 * Sends GET and POST requests to the Local Bridge below one base URL, with its token header. Both
 * verbs build their headers in headers_for, and a timeout set on the request wins over the
 * client's default for that verb. The health check goes through get with the token switched off.
 */
#include "orva_client_sdk/bridge/bridge_client.h"

#include <algorithm>
#include <utility>

#include "orva_client_sdk/settings/auth.h"
#include "orva_core/unicode.h"

namespace orva {

namespace {

// HTTP header names ignore letter case, so both sides are lowered before comparing.
bool is_token_header(const std::string& name) {
    return unicode::to_lower(name) == unicode::to_lower(local_bridge::token_header);
}

}  // namespace

BridgeTokenSource bridge_token_of(std::shared_ptr<const ORVAAuth> auth) {
    if (!auth) {
        // An empty function, which headers_for tests for before calling; otherwise the lambda
        // shares ownership of `auth`, keeping it alive as long as the source.
        return {};
    }
    return [auth = std::move(auth)] { return auth->get_local_bridge_token(); };
}

BridgeClient::BridgeClient(std::string base_url, BridgeTokenSource token_source,
                           BridgeTimeouts timeouts)
    : base_url_(http::strip_trailing_slashes(std::move(base_url))),
      token_source_(std::move(token_source)),
      timeouts_(timeouts) {}

http::Headers BridgeClient::headers_for(const BridgeRequest& request) const {
    http::Headers headers = request.headers;
    if (!request.with_token || !token_source_) {
        return headers;
    }
    // Read for every request: the Local Bridge renews its token file while we run.
    std::string token = token_source_();
    if (token.empty()) {
        return headers;
    }
    // A caller's own token header, in any letter case, gives way so that just one is sent; with no
    // token to add, the early returns above leave it in place.
    std::erase_if(headers, [](const auto& header) { return is_token_header(header.first); });
    headers.emplace_back(local_bridge::token_header, std::move(token));
    return headers;
}

http::Response BridgeClient::get(std::string_view path, const BridgeRequest& request) const {
    return http::get(url_for(path), headers_for(request),
                     request.timeout.value_or(timeouts_.request));
}

http::Response BridgeClient::post(std::string_view path, const Json& json,
                                  const BridgeRequest& request) const {
    return http::post_json(url_for(path), json, headers_for(request),
                           request.timeout.value_or(timeouts_.tool_run));
}

http::Response BridgeClient::health(std::optional<std::chrono::milliseconds> timeout) const {
    BridgeRequest request;
    request.with_token = false;
    request.timeout = timeout.value_or(timeouts_.health);
    return get(local_bridge::health_path, request);
}

}  // namespace orva
