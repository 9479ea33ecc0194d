#pragma once

// BridgeClient: the one HTTP client for the Local Bridge. It joins the base URL and a path,
// adds the token header and applies the time-out; it checks no status and catches nothing.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_core/http.h"
#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth;

// Where the Local Bridge's token comes from; asked anew before every request that carries
// it. An empty function stands for an authentication object without a bridge token.
using BridgeTokenSource = std::function<std::string()>;

// `auth`'s get_local_bridge_token (which reads the token file at every call); an empty source
// when `auth` is null.
BridgeTokenSource bridge_token_of(std::shared_ptr<const ORVAAuth> auth);

// How long each kind of request may take. The defaults are the contract's; only tests pass
// shorter ones.
struct BridgeTimeouts {
    std::chrono::milliseconds health = local_bridge::health_timeout;
    std::chrono::milliseconds request = local_bridge::default_timeout;    // GETs and most POSTs
    std::chrono::milliseconds tool_run = local_bridge::tool_run_timeout;  // POST /tool/run
};

// The named arguments of get and post.
struct BridgeRequest {
    bool with_token = true;
    // The request's time-out; when absent, `request` for get and `tool_run` for post.
    std::optional<std::chrono::milliseconds> timeout = std::nullopt;
    http::Headers headers = {};  // extra headers, sent before the token header
};

class BridgeClient {
public:
    // Every trailing "/" is removed from `base_url`.
    BridgeClient(std::string base_url, BridgeTokenSource token_source,
                 BridgeTimeouts timeouts = {});

    // GET / POST base_url + path (paths begin with "/"). With `with_token` and a non-empty
    // token, X-ORVA-Local-Token carries it, replacing an extra header of that name (in any
    // letter case); an empty token adds nothing and leaves such a header as given. Returns the
    // response of any status; throws http::HttpError for transport failures (no connection,
    // time-out), whose text names the method and URL and never a header value.
    http::Response get(std::string_view path, const BridgeRequest& request = {}) const;
    http::Response post(std::string_view path, const Json& json,
                        const BridgeRequest& request = {}) const;

    // GET /health without the token, with the health time-out unless one is given.
    http::Response health(std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;

    const std::string& base_url() const { return base_url_; }
    const BridgeTimeouts& timeouts() const { return timeouts_; }
    std::string url_for(std::string_view path) const { return base_url_ + std::string(path); }

private:
    http::Headers headers_for(const BridgeRequest& request) const;

    std::string base_url_;
    BridgeTokenSource token_source_;
    BridgeTimeouts timeouts_;
};

}  // namespace orva
