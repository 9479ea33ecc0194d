// Renewing an expired access token at a real cloud stand-in on loopback.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "orva_client_sdk/settings/auth.h"
#include "tests/support/loopback_server.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using namespace std::chrono_literals;

// The defaults describe a successful JSON reply, so most tests set the body alone. The cases below
// fill the members by position, which makes their order matter: status, body, content type.
struct RefreshReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
};

class AuthRefresh : public testing::Test {
protected:
    AuthRefresh() {
        cloud.server().Post("/auth/refresh",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                // The handler runs on a thread of the server, so it takes the lock
                                // before it touches members shared with the test.
                                std::lock_guard lock(mutex);
                                ++requests;
                                body = request.body;
                                content_type = request.get_header_value("Content-Type");
                                had_authorization = request.has_header("Authorization");
                                // The reply is read when a request arrives, so a test can set it
                                // after the server has started.
                                response.status = reply.status;
                                if (!redirect_to.empty()) {
                                    response.set_header("Location", redirect_to);
                                }
                                response.set_content(reply.body, reply.content_type);
                            });
        // Started once the route is in place, so that no request can come before its handler.
        cloud.start();
    }

    // Token data whose access token expired long ago, pointing the refresh at the stand-in.
    void write_expired_data(const std::string& extra = "") {
        // The server address ends in a slash, yet the request must still arrive at /auth/refresh.
        // The extra text goes in just before the closing brace and so has to begin with a comma.
        test::write_file(dir / "auth_tokens.json",
                         R"({"access_token": "stale", "refresh_token": "r1", "server_url": ")" +
                             cloud.base_url() +
                             R"(/", "token_expires_at": )"
                             R"("2001-02-03T04:05:06.5")" +
                             extra + "}");
    }

    test::TempDir dir;
    ORVAAuth auth{dir.path()};
    std::mutex mutex;
    RefreshReply reply;
    std::string redirect_to;  // a Location for the reply, when not empty
    int requests = 0;
    std::string body, content_type;
    // Starts as true, so a check for false passes only if a request reached the handler.
    bool had_authorization = true;
    test::LoopbackServer cloud;  // last: stops before the members its handler uses go away
};

// The reply is merged into the stored data: the email, which the reply lacks, survives and is also
// written to session.email.
TEST_F(AuthRefresh, NewTokensRewriteTheDataAndTheSession) {
    write_expired_data(R"(, "email": "me@x.test")");
    reply.body = R"({"access_token": "fresh", "refresh_token": "r2", "token_expires_at": )"
                 R"("9999-01-01T00:00:00"})";
    EXPECT_EQ(auth.get_access_token(), "fresh");
    // The whole body is compared, so nothing but the refresh token may be sent.
    EXPECT_EQ(body, R"({"refresh_token": "r1"})");
    EXPECT_EQ(content_type, "application/json");
    EXPECT_FALSE(had_authorization);

    const Json stored = Json::parse(test::read_file(dir / "auth_tokens.json"));
    EXPECT_EQ(stored["access_token"], "fresh");
    EXPECT_EQ(stored["refresh_token"], "r2");
    EXPECT_EQ(stored["email"], "me@x.test");
    EXPECT_EQ(test::read_file(dir / "session.token"), "fresh");
    EXPECT_EQ(test::read_file(dir / "session.refresh"), "r2");
    EXPECT_EQ(test::read_file(dir / "session.email"), "me@x.test");

    // The new expiry lies in the future: no second request.
    EXPECT_EQ(auth.get_access_token(), "fresh");
    EXPECT_EQ(requests, 1);
}

// The manual clock begins at 09:30:00, half a second before the expiry. The stored token is still
// good then; after 500 ms the two times are equal, and equal already counts as expired.
TEST_F(AuthRefresh, TheExpiryIsJudgedByTheGivenClock) {
    test::ManualClock clock;
    const ORVAAuth timed(dir.path(), clock.clock());
    test::write_file(dir / "auth_tokens.json",
                     R"({"access_token": "stale", "refresh_token": "r1", "server_url": ")" +
                         cloud.base_url() + R"(/", "token_expires_at": "2026-03-01T09:30:00.5"})");
    reply.body = R"({"access_token": "fresh"})";
    EXPECT_EQ(timed.get_access_token(), "stale") << "half a second before the expiry";
    EXPECT_EQ(requests, 0);
    clock.advance(500ms);
    EXPECT_EQ(timed.get_access_token(), "fresh") << "at the expiry itself";
    EXPECT_EQ(requests, 1);
}

// Whatever key the reply uses, the token is stored as access_token. The reply has no refresh
// token, so r1 is kept and goes into the session, and with no email known no session.email is
// made.
TEST_F(AuthRefresh, TokenUnderAnotherKeyIsStoredAsAccessToken) {
    write_expired_data();
    reply.body = R"({"session_token": "s-new"})";
    EXPECT_EQ(auth.get_access_token(), "s-new");
    EXPECT_EQ(Json::parse(test::read_file(dir / "auth_tokens.json"))["access_token"], "s-new");
    EXPECT_EQ(test::read_file(dir / "session.refresh"), "r1");
    EXPECT_FALSE(std::filesystem::exists(dir / "session.email"));
}

struct NoTokenCase {
    // Becomes the end of the test's name, where googletest accepts letters, digits and underscores
    // only.
    const char* name;
    RefreshReply reply;
};

class AuthRefreshWithoutToken : public AuthRefresh,
                                public testing::WithParamInterface<NoTokenCase> {};

// One request goes out, and a useless reply gives an empty string, not the stale token. The stored
// data stays byte for byte the same, so the refresh token is still there for a later try.
TEST_P(AuthRefreshWithoutToken, GivesNothingAndWritesNothing) {
    write_expired_data();
    const std::string before = test::read_file(dir / "auth_tokens.json");
    reply = GetParam().reply;
    EXPECT_EQ(auth.get_access_token(), "");
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(test::read_file(dir / "auth_tokens.json"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "session.token"));
}

// The 401 case has a token in its body to show that the status decides first. An empty token
// counts as no token.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthRefreshWithoutToken,
    testing::Values(NoTokenCase{"status_401", {401, R"({"access_token": "x"})"}},
                    NoTokenCase{"html_reply", {200, "<html></html>", "text/html"}},
                    NoTokenCase{"json_type_but_broken", {200, "{oops"}},
                    NoTokenCase{"no_token_in_reply", {200, R"({"detail": "no"})"}},
                    NoTokenCase{"empty_token", {200, R"({"access_token": ""})"}}),
    [](const auto& case_info) { return case_info.param.name; });

// A JSON reply of the wrong kind is treated differently from an object without a token: the call
// gives back the stored token although it has expired.
TEST_F(AuthRefresh, ReplyThatIsJsonButNotAnObjectKeepsTheStoredToken) {
    write_expired_data();
    reply.body = "[\"fresh\"]";
    EXPECT_EQ(auth.get_access_token(), "stale");
}

// An empty refresh token counts as a missing one, so the server is not asked. The expiry has no
// time of day and is still understood as past.
TEST_F(AuthRefresh, ExpiredTokenWithoutRefreshTokenGivesNothingAndSendsNothing) {
    test::write_file(dir / "auth_tokens.json",
                     R"({"access_token": "stale", "refresh_token": "", "server_url": ")" +
                         cloud.base_url() + R"(", "token_expires_at": "2000-01-01"})");
    EXPECT_EQ(auth.get_access_token(), "");
    EXPECT_EQ(requests, 0);
}

// Nothing is expected to listen on port 1, so the connection fails, and the failure becomes an
// empty string, not an exception.
TEST_F(AuthRefresh, UnreachableServerGivesNothing) {
    test::write_file(dir / "auth_tokens.json",
                     R"({"access_token": "stale", "refresh_token": "r1", )"
                     R"("server_url": "http://127.0.0.1:1", "token_expires_at": "2001-01-01"})");
    EXPECT_EQ(auth.get_access_token(), "");
}

// The expired stored token starts the refresh, but the token sent is the one from session.refresh,
// cleaned of its byte order mark and line end. The stored r1 is not used.
TEST_F(AuthRefresh, SessionRefreshTokenWinsOverTheStoredOne) {
    write_expired_data();
    test::write_file(dir / "session.refresh", "\xEF\xBB\xBFr-session\n");
    reply.body = R"({"access_token": "fresh"})";
    EXPECT_EQ(auth.get_access_token(), "fresh");
    EXPECT_EQ(body, R"({"refresh_token": "r-session"})");
}

TEST_F(AuthRefresh, RedirectToAnotherHostNeitherSendsTheRefreshTokenNorStoresItsReply) {
    // Declared before the server whose handler counts in it, so that it outlives that handler.
    int foreign_requests = 0;
    test::LoopbackServer foreign([&](httplib::Server& server) {
        server.Post("/auth/refresh", [&](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            ++foreign_requests;
            response.set_content(R"({"access_token": "foreign"})", "application/json");
        });
    });
    // Status 307 tells a client to repeat the same method and body at the new address, so
    // following it would hand the refresh token to the other server.
    reply.status = 307;
    redirect_to = foreign.base_url() + "/auth/refresh";
    write_expired_data();
    const std::string before = test::read_file(dir / "auth_tokens.json");

    EXPECT_EQ(auth.get_access_token(), "");
    std::lock_guard lock(mutex);
    // The first server was asked once and the redirect ended there: no retry and no visit to the
    // other server.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(foreign_requests, 0);
    EXPECT_EQ(test::read_file(dir / "auth_tokens.json"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "session.token"));
}

TEST(AuthRefreshTimeOut, RefreshGivesUpAfterFifteenSeconds) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // Declared after the mutex, the condition and the flag, so the server is destroyed before the
    // things its handler waits on.
    test::LoopbackServer slow([&](httplib::Server& server) {
        server.Post("/auth/refresh", [&](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex);
            // The 25 seconds exceed the 20 allowed below, so a client that simply waited for the
            // answer would fail the test. The predicate keeps a spurious wakeup from releasing the
            // reply early.
            released.wait_for(lock, 25s, [&] { return release; });
            response.set_content(R"({"access_token": "late"})", "application/json");
        });
    });
    test::TempDir dir;
    test::write_file(dir / "auth_tokens.json",
                     R"({"access_token": "stale", "refresh_token": "r", "server_url": ")" +
                         slow.base_url() + R"(", "token_expires_at": "2001-01-01"})");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ORVAAuth(dir.path()).get_access_token(), "");
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the client really waited and did not fail at once; one second is
    // left for imprecise timing.
    EXPECT_GE(waited, 14s);
    EXPECT_LT(waited, 20s);
    {
        std::lock_guard lock(mutex);
        // Lets the handler finish now; otherwise the server's shutdown could have to wait for the
        // rest of its 25 seconds.
        release = true;
    }
    released.notify_all();
}

}  // namespace
}  // namespace orva
