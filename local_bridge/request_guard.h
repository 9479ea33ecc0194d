#pragma once

// What a request must show before the Local Bridge looks at it: that it was meant for this
// loopback service (its Host), that no web page sent it (no Origin), and the token.

#include <string_view>

namespace orva::local_bridge_service {

// True when `host` (the Host header) names this service as a local client does:
// 127.0.0.1, localhost or [::1], each with `port`. A web page that reaches the port through
// a name of its own (DNS rebinding) sends that name instead.
bool host_allowed(std::string_view host, int port);

// Compares the given token with the expected one in time that does not depend on where they
// differ. An empty expected token matches nothing.
bool token_matches(std::string_view given, std::string_view expected);

}  // namespace orva::local_bridge_service
