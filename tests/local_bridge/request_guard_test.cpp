// What a request must show before our Local Bridge looks at it.

#include "local_bridge/request_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orva::local_bridge_service {
namespace {

// Checks the two pure functions behind the bridge's access rules, each with a table of inputs and
// expected answers and with no service running. The host must be a loopback name, in lower case,
// followed by exactly the service's port.
TEST(RequestGuard, OnlyTheLoopbackNamesWithThePortAreThisService) {
    struct Case {
        std::string host;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:8350", true},     {"localhost:8350", true},       {"[::1]:8350", true},
        {"127.0.0.1", false},         {"127.0.0.1:8351", false},      {"localhost:835", false},
        {"evil.example:8350", false}, {"127.0.0.1.evil:8350", false}, {"", false},
        {"LOCALHOST:8350", false},    {"127.0.0.1:8350:8350", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_allowed(c.host, 8350), c.allowed) << c.host;
    }
}

TEST(RequestGuard, TheTokenMustMatchWhole) {
    struct Case {
        std::string given;
        std::string expected;
        bool matches;
    };
    // "abc12" and "abc1234" cover a match of the beginning alone, in both directions. An empty
    // expected token matches nothing, not even an empty one, so a missing token never opens the
    // service.
    const std::vector<Case> cases = {
        {"abc123", "abc123", true}, {"abc124", "abc123", false},
        {"abc12", "abc123", false}, {"abc1234", "abc123", false},
        {"", "abc123", false},      {"", "", false},
        {"x", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(token_matches(c.given, c.expected), c.matches) << c.given << " / " << c.expected;
    }
}

}  // namespace
}  // namespace orva::local_bridge_service
