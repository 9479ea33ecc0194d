/*
 * Two string checks, with no shared state, on a request's Host header and on its token.
 */
#include "local_bridge/request_guard.h"

#include <array>
#include <string>

namespace orva::local_bridge_service {

bool host_allowed(std::string_view host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    // The port has to be there: for 8350, "localhost:8350" goes on to the name test, while a bare
    // "localhost" is refused.
    if (!host.ends_with(suffix)) {
        return false;
    }
    host.remove_suffix(suffix.size());
    constexpr std::array<std::string_view, 3> local_names = {"127.0.0.1", "localhost", "[::1]"};
    for (const std::string_view name : local_names) {
        if (host == name) {
            return true;
        }
    }
    return false;
}

bool token_matches(std::string_view given, std::string_view expected) {
    if (expected.empty()) {
        return false;
    }
    // Every byte of the expected token is looked at, whatever the given one holds.
    unsigned difference = given.size() == expected.size() ? 0U : 1U;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Past the end of a shorter token a zero byte stands in; the length difference noted above
        // already rules out a match.
        const char other = i < given.size() ? given[i] : '\0';
        difference |= static_cast<unsigned char>(other ^ expected[i]);
    }
    return difference == 0;
}

}  // namespace orva::local_bridge_service
