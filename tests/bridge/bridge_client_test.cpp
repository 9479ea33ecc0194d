// BridgeClient against a real Local Bridge on loopback.

#include "orva_client_sdk/bridge/bridge_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "orva_client_sdk/settings/auth.h"
#include "tests/support/fake_bridge.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using namespace std::chrono_literals;

// Makes a token source that gives the same token on every call. The lambda holds its own copy, so
// it stays valid after this function has returned.
BridgeTokenSource fixed_token(std::string token) {
    return [token] { return token; };
}

TEST(BridgeClient, TrailingSlashesOfTheBaseUrlAreDropped) {
    test::FakeBridge bridge;
    // With the slashes kept, the path seen by the bridge would be "////tools" instead of "/tools".
    const BridgeClient client(bridge.base_url() + "///", {});
    EXPECT_EQ(client.base_url(), bridge.base_url());
    EXPECT_EQ(client.get("/tools").status, 200);
    ASSERT_EQ(bridge.requests().size(), 1u);
    EXPECT_EQ(bridge.requests()[0].path, "/tools");
}

TEST(BridgeClient, TheTokenHeaderIsSentOnlyWhenThereIsAToken) {
    // One row of the table: where the token comes from, whether the request asks for it, the
    // caller's own headers, and the header value that the bridge has to see. A nullopt means that
    // no token header arrives.
    struct Case {
        const char* name;
        BridgeTokenSource token;
        bool with_token;
        http::Headers extra;
        std::optional<std::string> expected;
    };
    // The two rows with an extra header spell its name in different cases, as header names ignore
    // case. A real token wins over the caller's value, while an empty one counts as no token and
    // leaves that value alone.
    const Case cases[] = {
        {"no token source", {}, true, {}, std::nullopt},
        {"a null auth", bridge_token_of(nullptr), true, {}, std::nullopt},
        {"an empty token", fixed_token(""), true, {}, std::nullopt},
        {"a token", fixed_token("tok-1"), true, {}, "tok-1"},
        {"a token replaces the extra header",
         fixed_token("tok-1"),
         true,
         {{"x-orva-local-token", "extra"}},
         "tok-1"},
        {"an empty token keeps the extra header",
         fixed_token(""),
         true,
         {{"X-ORVA-Local-Token", "extra"}},
         "extra"},
        {"without_token", fixed_token("tok-1"), false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new bridge for each row, so the loop below sees the GET and the POST of this row and
        // nothing older.
        test::FakeBridge bridge;
        const BridgeClient client(bridge.base_url(), c.token);
        BridgeRequest request;
        request.with_token = c.with_token;
        request.headers = c.extra;
        client.get("/tools", request);
        client.post("/tool/run", Json::object(), request);
        for (const test::SeenRequest& seen : bridge.requests()) {
            EXPECT_EQ(seen.token, c.expected) << c.name << " " << seen.method;
        }
    }
}

TEST(BridgeClient, HealthNeverSendsTheToken) {
    test::FakeBridge bridge;
    const BridgeClient client(bridge.base_url(), fixed_token("tok-1"));
    const http::Response response = client.health();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"status": "ok"})");
    ASSERT_EQ(bridge.requests().size(), 1u);
    EXPECT_EQ(bridge.requests()[0].method, "GET");
    EXPECT_EQ(bridge.requests()[0].path, "/health");
    // The client does have a token source, so it is health() that leaves the header out.
    EXPECT_EQ(bridge.requests()[0].token, std::nullopt);
}

TEST(BridgeClient, TheTokenFileIsReadAnewForEveryRequest) {
    test::TempDir dir;
    test::FakeBridge bridge;
    // One client serves all three requests, so a token kept from an earlier read would show up
    // below.
    const BridgeClient client(bridge.base_url(),
                              bridge_token_of(std::make_shared<const ORVAAuth>(dir.path())));
    // There is no token file yet. That is no error: the request goes out without the header.
    client.get("/tools");
    test::write_file(dir / "local_bridge_token.json", R"({"local_bridge_token": "first"})");
    client.get("/tools");
    test::write_file(dir / "local_bridge_token.json", R"({"local_bridge_token": "renewed"})");
    client.post("/tool/run", Json::object());

    const auto seen = bridge.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].token, std::nullopt);
    EXPECT_EQ(seen[1].token, "first");
    EXPECT_EQ(seen[2].token, "renewed");
}

TEST(BridgeClient, PostSendsTheBodyAndReturnsRepliesOfAnyStatus) {
    test::FakeBridge bridge;
    // Neither the status nor the content type is judged by the client: the reply is handed over as
    // it came, and the caller decides what it means.
    bridge.set_reply("/tool/run", {500, "<html>broken</html>", "text/html"});
    const BridgeClient client(bridge.base_url(), {});
    const http::Response response =
        client.post("/tool/run", Json{{"tool", "read_file"}, {"parameters", {{"path", "ä"}}}});
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "<html>broken</html>");
    EXPECT_EQ(bridge.requests()[0].body, R"({"tool": "read_file", "parameters": {"path": "ä"}})");
}

TEST(BridgeClient, TransportFailuresReachTheCaller) {
    std::string url;
    {
        // The bridge lives only to the end of this block, which leaves a URL where nothing
        // listens.
        test::FakeBridge gone;
        url = gone.base_url();
    }
    const BridgeClient client(url, fixed_token("tok-1"));
    // Only a request that gets no reply throws; a reply with an error status is returned, as the
    // test above shows.
    EXPECT_THROW(client.get("/tools"), http::HttpError);
    EXPECT_THROW(client.health(), http::HttpError);
}

// Each kind of request waits for its own time-out: the health check the shortest, the
// tool run the longest. Scaled down here; the product's are the contract's 5, 20 and 30 s.
TEST(BridgeClient, EachKindOfRequestHasItsOwnTimeOut) {
    // Only the default values are read from these clients, so no request goes to this address.
    EXPECT_EQ(BridgeClient("http://127.0.0.1:1", {}).timeouts().health, 5s);
    EXPECT_EQ(BridgeClient("http://127.0.0.1:1", {}).timeouts().request, 20s);
    EXPECT_EQ(BridgeClient("http://127.0.0.1:1", {}).timeouts().tool_run, 30s);

    test::FakeBridge bridge;
    const BridgeClient client(bridge.base_url(), {}, {300ms, 1200ms, 2400ms});
    // 700 ms lies between the health limit of 300 ms and the request limit of 1200 ms, so the same
    // delay fails the one and passes the other.
    bridge.set_reply("/health", {200, "{}", "application/json", 700ms});
    bridge.set_reply("/tools", {200, "{}", "application/json", 700ms});
    EXPECT_THROW(client.health(), http::HttpError);
    EXPECT_EQ(client.get("/tools").status, 200);

    // 1800 ms lies between the request limit of 1200 ms and the tool run's 2400 ms, so only the
    // POST to /tool/run gets its reply in time.
    bridge.set_reply("/tools", {200, "{}", "application/json", 1800ms});
    bridge.set_reply("/tool/run", {200, "{}", "application/json", 1800ms});
    EXPECT_THROW(client.get("/tools"), http::HttpError);
    EXPECT_EQ(client.post("/tool/run", Json::object()).status, 200);
    BridgeRequest shorter;
    // A time-out set on the request replaces the one for its kind: the reply that took 1800 ms and
    // passed just above is now too late.
    shorter.timeout = 300ms;
    EXPECT_THROW(client.post("/tool/run", Json::object(), shorter), http::HttpError);
}

}  // namespace
}  // namespace orva
