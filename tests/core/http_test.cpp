/*
 * Runs the HTTP client against servers on the loopback address and compares both ends: the
 * response or error the caller gets, and the method, body and headers that arrived. Handlers run
 * on other threads than the test, so they store a request in a Seen under its lock or count it in
 * an atomic. The tests look at these after the client call has ended. What a handler refers to is
 * declared before its server, so that it outlives the server.
 */
#include "orva_core/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/support/loopback_server.h"

namespace {

using namespace std::chrono_literals;
using orva::http::HttpError;
using orva::test::LoopbackServer;
using orva::test::refused_port;

// What a handler saw of a request, for the test to inspect afterwards.
struct Seen {
    // Taken by record() on the server's side and by header() on the test's. The tests that read
    // the fields directly do so after the response has come, when the handler has already stored
    // the request.
    std::mutex mutex;
    std::string method;
    std::string body;
    httplib::Headers headers;

    // Each request replaces the one before, so after a chain of redirects the last one recorded is
    // what the test sees.
    void record(const httplib::Request& request) {
        std::lock_guard lock(mutex);
        method = request.method;
        body = request.body;
        headers = request.headers;
    }
    // The text for a missing header tells it apart from a header that was sent with an empty
    // value.
    std::string header(const std::string& name) {
        std::lock_guard lock(mutex);
        const auto it = headers.find(name);  // httplib compares names without case
        return it == headers.end() ? "<absent>" : it->second;
    }
};

// The reply repeats the request, as in "POST [1, 2]", and its X-Reply-Kind header marks it as
// coming from this handler. Both methods are served, so a redirect that turns a POST into a GET is
// recorded too. The handler keeps a reference to seen, not a copy.
void echo_into(httplib::Server& server, const std::string& path, Seen& seen) {
    auto handler = [&seen](const httplib::Request& request, httplib::Response& response) {
        seen.record(request);
        response.set_header("X-Reply-Kind", "Echo");
        response.set_content(request.method + " " + request.body, "text/plain");
    };
    server.Get(path, handler);
    server.Post(path, handler);
}

TEST(HttpTest, GetReturnsStatusHeadersAndBodyAndSendsRequestHeaders) {
    Seen seen;
    LoopbackServer server([&](httplib::Server& s) {
        s.Get("/missing", [&](const httplib::Request& request, httplib::Response& response) {
            seen.record(request);
            response.status = 404;
            response.set_header("X-Reason", "none here");
            response.set_content("not found", "text/plain");
        });
    });

    const auto response =
        orva::http::get(server.base_url() + "/missing", {{"X-Custom", "42"}}, 2000ms);

    EXPECT_EQ(response.status, 404);  // a status is an answer, not an error
    EXPECT_EQ(response.body, "not found");
    // The server sent X-Reason, yet the lower-case name has to find it in the map. header() takes
    // a name in any case and gives an empty text for one that is absent.
    EXPECT_EQ(response.headers.at("x-reason"), "none here");
    EXPECT_EQ(response.header("X-REASON"), "none here");
    EXPECT_EQ(response.header("content-type"), "text/plain");
    EXPECT_EQ(response.header("x-absent"), "");
    EXPECT_EQ(seen.header("X-Custom"), "42");
}

TEST(HttpTest, PostJsonSendsColumnTextWithJsonContentType) {
    Seen seen;
    LoopbackServer server([&](httplib::Server& s) { echo_into(s, "/echo", seen); });
    const orva::Json body = {{"name", "Zoë"}, {"items", {1, 2}}};

    const auto response = orva::http::post_json(server.base_url() + "/echo", body, {}, 2000ms);

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, orva::json_text::column_text(body));
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    // libcurl can add "Expect: 100-continue" to a POST and hold the body back until the server
    // answers, so the request must go out without that header.
    EXPECT_EQ(seen.header("Expect"), "<absent>");
}

TEST(HttpTest, PostJsonKeepsTheCallersContentType) {
    Seen seen;
    LoopbackServer server([&](httplib::Server& s) { echo_into(s, "/echo", seen); });

    orva::http::post_json(server.base_url() + "/echo", orva::Json::object(),
                          {{"content-type", "application/vnd.orva+json"}}, 2000ms);

    EXPECT_EQ(seen.header("Content-Type"), "application/vnd.orva+json");
    // The caller wrote the name in lower case. The client has to compare names without case before
    // it adds its own type, or two such headers would arrive.
    EXPECT_EQ(seen.headers.count("Content-Type"), 1u);
}

TEST(HttpTest, LargeBodiesArriveWhole) {
    Seen seen;
    LoopbackServer server([&](httplib::Server& s) { echo_into(s, "/echo", seen); });
    // The text is 3145728 bytes long, and the JSON around it adds 12, so 3145740 bytes are sent.
    const orva::Json body = {{"text", std::string(3 << 20, 'x')}};

    const auto response = orva::http::post_json(server.base_url() + "/echo", body, {}, 10000ms);

    EXPECT_EQ(seen.body.size(), orva::json_text::column_text(body).size());
    // The 5 is the length of "POST ", which the echo puts before the body.
    EXPECT_EQ(response.body.size(), 5 + seen.body.size());
}

TEST(HttpTest, SlowServerRunsIntoTheTimeOut) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(1500ms);
            response.set_content("late", "text/plain");
        });
    });
    const std::string url = server.base_url() + "/slow";
    const auto start = std::chrono::steady_clock::now();

    try {
        orva::http::get(url, {{"Authorization", "Bearer secret-token"}}, 200ms);
        FAIL() << "no time-out";
    } catch (const HttpError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Timeout was reached"), std::string::npos) << text;
        EXPECT_NE(text.find("GET " + url), std::string::npos) << text;
        // The error names the method and the URL, but must not repeat header values, since these
        // can hold tokens.
        EXPECT_EQ(text.find("secret-token"), std::string::npos) << text;
    }
    // The bound lies between the time-out of 200 ms and the 1500 ms the handler sleeps, so it
    // shows that the client gave up instead of waiting for the late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1200ms);
}

TEST(HttpTest, ClosedPortGivesLibcurlsText) {
    const std::string url = "http://127.0.0.1:" + std::to_string(refused_port()) + "/x";

    try {
        orva::http::post_json(url, orva::Json::object(), {}, 2000ms);
        FAIL() << "no error";
    } catch (const HttpError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Couldn't connect to server"), std::string::npos) << text;
        EXPECT_NE(text.find("POST " + url), std::string::npos) << text;
    }
}

TEST(HttpTest, MalformedUrlIsAnHttpError) {
    EXPECT_THROW(orva::http::get("not a url://", {}, 1000ms), HttpError);
    // libcurl can itself read file URLs, so the client has to refuse the scheme; otherwise this
    // call could return a local file as if it were a reply.
    EXPECT_THROW(orva::http::get("file:///etc/passwd", {}, 1000ms), HttpError);
}

TEST(HttpTest, HeaderWithALineBreakIsRefusedBeforeSending) {
    std::atomic<int> requests = 0;
    LoopbackServer server([&](httplib::Server& s) {
        s.Get("/x", [&](const httplib::Request&, httplib::Response&) { ++requests; });
    });
    // A line break would end the header early and let the rest of the value pass as a header of
    // its own. The lengths 18 and 10 keep the zero bytes and what follows them in the strings,
    // which would otherwise end there.
    const orva::http::Headers cases[] = {
        {{"X-ORVA-Local-Token", "secret\r\nX-Injected: 1"}},
        {{"X-Bad\nName", "v"}},
        {{"", "v"}},
        {{"Authorization", std::string("Bearer secret\0tail", 18)}},
        {{std::string("X-Nul\0Name", 10), "v"}},
    };
    for (const auto& headers : cases) {
        try {
            orva::http::get(server.base_url() + "/x", headers, 2000ms);
            ADD_FAILURE() << "sent";
        } catch (const HttpError& error) {
            EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
        }
    }
    // An error alone could also come after sending; the count shows that no request reached the
    // handler.
    EXPECT_EQ(requests, 0);
}

// A server whose /hop answers with a redirect to `target` (absolute or relative).
void redirect_from(httplib::Server& server, int status, const std::string& target) {
    // The target is captured by value, because callers pass temporary strings that are gone before
    // the first request comes in.
    auto handler = [status, target](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_header("Location", target);
    };
    server.Get("/hop", handler);
    server.Post("/hop", handler);
}

TEST(HttpTest, RedirectWithinTheOriginKeepsTokenHeaders) {
    Seen seen;
    LoopbackServer server([&](httplib::Server& s) {
        redirect_from(s, 302, "/landing?x=1");  // relative: resolved against the request
        echo_into(s, "/landing", seen);
    });

    const auto response = orva::http::get(
        server.base_url() + "/hop",
        {{"Authorization", "Bearer a"}, {"x-orva-local-token", "b"}, {"X-Other", "c"}}, 2000ms);

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.header("x-reply-kind"), "Echo");  // the final response's headers
    EXPECT_EQ(response.header("location"), "");
    // The redirect stays on the same scheme, host and port, so the token headers go along to the
    // second request.
    EXPECT_EQ(seen.header("Authorization"), "Bearer a");
    EXPECT_EQ(seen.header("X-ORVA-Local-Token"), "b");
    EXPECT_EQ(seen.header("X-Other"), "c");
}

TEST(HttpTest, RedirectToAnotherPortDropsTokenHeaders) {
    Seen seen;
    LoopbackServer other([&](httplib::Server& s) {
        echo_into(s, "/landing", seen);
        redirect_from(s, 307, "/landing");  // a second hop, within the other origin
    });
    // The chain is home, then other's /hop, then other's /landing. The headers are looked at only
    // after the second hop, so a client that compared just the last two addresses and put the
    // tokens back would be caught. X-Other arrives, which shows that ordinary headers are kept.
    LoopbackServer home(
        [&](httplib::Server& s) { redirect_from(s, 307, other.base_url() + "/hop"); });

    const auto response = orva::http::get(
        home.base_url() + "/hop",
        {{"Authorization", "Bearer a"}, {"X-ORVA-Local-Token", "b"}, {"X-Other", "c"}}, 2000ms);

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.header("Authorization"), "<absent>");
    EXPECT_EQ(seen.header("X-ORVA-Local-Token"), "<absent>");
    EXPECT_EQ(seen.header("X-Other"), "c");
}

// A POST that carries a secret never leaves its origin, whatever the redirect's status; one
// that carries none is followed as before.
TEST(HttpTest, PostCarryingASecretNeverFollowsARedirectToAnotherOrigin) {
    using orva::http::Body;
    struct Case {
        const char* name;
        int status;
        orva::http::Headers headers;
        Body kind;
        bool refused;
    };
    // The first four rows are refused for the body alone, even with 302 and 303, where the POST
    // would become a GET and lose that body. The next three have a plain body and are refused for
    // a header, whatever the case of its name and even if no token follows "Bearer". The last two
    // carry no secret and must get through.
    const Case cases[] = {
        {"secret body, 307", 307, {}, Body::secret, true},
        {"secret body, 308", 308, {}, Body::secret, true},
        {"secret body, 302", 302, {}, Body::secret, true},
        {"secret body, 303", 303, {}, Body::secret, true},
        {"bearer header, 307", 307, {{"Authorization", "Bearer t"}}, Body::plain, true},
        {"empty bearer, 308", 308, {{"authorization", "Bearer "}}, Body::plain, true},
        {"bridge token, 301", 301, {{"X-ORVA-Local-Token", "b"}}, Body::plain, true},
        {"plain POST, 307", 307, {{"X-Other", "c"}}, Body::plain, false},
        {"plain POST, 302", 302, {}, Body::plain, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count and both servers are new for each case, so it ends at 0 or 1 for that case
        // alone.
        std::atomic<int> reached = 0;
        LoopbackServer other([&](httplib::Server& s) {
            auto handler = [&](const httplib::Request&, httplib::Response& response) {
                ++reached;
                response.set_content(R"({"access_token": "foreign"})", "application/json");
            };
            s.Get("/landing", handler);
            s.Post("/landing", handler);
        });
        LoopbackServer home(
            [&](httplib::Server& s) { redirect_from(s, c.status, other.base_url() + "/landing"); });
        const std::string url = home.base_url() + "/hop";

        try {
            const auto response =
                orva::http::post_json(url, {{"refresh_token", "r1"}}, c.headers, 2000ms, c.kind);
            // This line is reached only if the call returned, so it fails the rows that should be
            // refused. The catch block does the reverse for the others. In both, the count tells
            // whether the other server was really asked.
            EXPECT_FALSE(c.refused) << "followed: " << response.body;
            EXPECT_EQ(reached, 1);
        } catch (const HttpError& error) {
            EXPECT_TRUE(c.refused) << error.what();
            const std::string text = error.what();
            EXPECT_NE(text.find("POST " + url + " refused"), std::string::npos) << text;
            // "r1" is the token in the posted body, which the error text must not repeat.
            EXPECT_EQ(text.find("r1"), std::string::npos) << text;
            EXPECT_EQ(reached, 0);
        }
    }
}

TEST(HttpTest, SecretPostTurnedIntoGetWithinItsOriginStillStaysHome) {
    std::atomic<int> reached = 0;
    LoopbackServer other([&](httplib::Server& s) {
        s.Get("/landing", [&](const httplib::Request&, httplib::Response&) { ++reached; });
    });
    // The 303 turns the POST into a GET of /next without the body, and only that GET is sent on to
    // the other server. The refusal therefore has to rest on what the first request carried, not
    // on the method or body of the current hop.
    LoopbackServer home([&](httplib::Server& s) {
        redirect_from(s, 303, "/next");
        s.Get("/next", [&](const httplib::Request&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location", other.base_url() + "/landing");
        });
    });

    EXPECT_THROW(orva::http::post_json(home.base_url() + "/hop", orva::Json::object(), {}, 2000ms,
                                       orva::http::Body::secret),
                 HttpError);
    EXPECT_EQ(reached, 0);
}

TEST(HttpTest, TokenHeadersStayDroppedWhenTheChainReturnsHome) {
    Seen seen;
    std::atomic<int> other_port = 0;  // known only once the other server is up
    LoopbackServer home([&](httplib::Server& s) {
        echo_into(s, "/landing", seen);
        s.Get("/hop", [&](const httplib::Request&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location",
                                "http://127.0.0.1:" + std::to_string(other_port) + "/hop");
        });
    });
    LoopbackServer other(
        [&](httplib::Server& s) { redirect_from(s, 302, home.base_url() + "/landing"); });
    // Each server needs the other's address, so home starts without it and its handler reads the
    // port when asked. It must be set before the request below.
    other_port = other.port();

    orva::http::get(home.base_url() + "/hop", {{"Authorization", "Bearer a"}}, 2000ms);

    // The last request goes to the origin the token was meant for, but the other server chose that
    // address. A header dropped at the first change of origin must therefore not be put back.
    EXPECT_EQ(seen.header("Authorization"), "<absent>");
}

TEST(HttpTest, RedirectStatusDecidesMethodAndBody) {
    struct Case {
        int status;
        std::string method;
        std::string body;
    };
    const Case cases[] = {{301, "GET", ""},
                          {302, "GET", ""},
                          {303, "GET", ""},
                          {307, "POST", "[1, 2]"},
                          {308, "POST", "[1, 2]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Seen seen;
        LoopbackServer server([&](httplib::Server& s) {
            redirect_from(s, c.status, "/landing");
            echo_into(s, "/landing", seen);
        });

        // The braces make a JSON array, which is sent as "[1, 2]".
        const orva::Json body = {1, 2};
        const auto response = orva::http::post_json(server.base_url() + "/hop", body, {}, 2000ms);

        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.body);
        // The type describes the body, so it has to go when the redirect drops the body.
        EXPECT_EQ(seen.header("Content-Type"),
                  c.method == "POST" ? "application/json" : "<absent>");
    }
}

TEST(HttpTest, RedirectLoopEndsWithAnError) {
    std::atomic<int> hops = 0;
    LoopbackServer server([&](httplib::Server& s) {
        s.Get("/loop", [&](const httplib::Request&, httplib::Response& response) {
            ++hops;
            response.status = 302;
            response.set_header("Location", "/loop");
        });
    });

    try {
        // The time-out is long so that the limit on redirects, not the clock, ends the loop.
        orva::http::get(server.base_url() + "/loop", {}, 5000ms);
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_NE(std::string(error.what()).find("redirects"), std::string::npos) << error.what();
    }
    EXPECT_EQ(hops, 31);  // the first request and thirty redirects followed
}

TEST(HttpTest, TimeOutCoversTheWholeRedirectChain) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/step", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(150ms);  // each hop alone is well inside the time-out
            response.status = 302;
            response.set_header("Location", "/step");
        });
    });
    const auto start = std::chrono::steady_clock::now();

    try {
        // Three hops take at least 450 ms and the fourth would end after 600, so the time runs out
        // during the chain. If each hop had 500 ms of its own, the client would go on to the limit
        // on redirects, which 31 requests reach after at least 4650 ms, far past the bound of 1500
        // below.
        orva::http::get(server.base_url() + "/step", {}, 500ms);
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_NE(std::string(error.what()).find("Timeout"), std::string::npos) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST(HttpTest, RedirectWithoutLocationIsTheAnswer) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/odd", [](const httplib::Request&, httplib::Response& response) {
            response.status = 302;
            response.set_content("no location", "text/plain");
        });
    });

    // Without a Location there is no address to follow, so the 302 comes back with its body like
    // any other status.
    const auto response = orva::http::get(server.base_url() + "/odd", {}, 2000ms);

    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.body, "no location");
}

// Serves, under each path, a reply of a given size: announced with its length, or streamed
// without one (chunked), or streamed without end.
void serve_sized(httplib::Server& server) {
    // 32 MB bodies: under wine on a busy machine a write can wait longer than the server's
    // default five seconds for the client to read, and the server would cut the reply short. (Not
    // longer: wine lets a write to a client that has gone wait until then, and the server's end
    // waits for it.)
    server.set_write_timeout(15s);
    // Makes a handler that replies with the given number of bytes. The text is not valid JSON
    // despite its type, as only its length counts here.
    const auto sized = [](std::size_t bytes) {
        return [bytes](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(bytes, 'x'), "application/json");
        };
    };
    // The limit is 33554432 bytes, so this reply has 33550336 and the ones below have 33554433, a
    // single byte too many.
    server.Get("/under", sized(orva::http::max_reply_bytes - 4096));
    server.Get("/over", sized(orva::http::max_reply_bytes + 1));
    server.Post("/over", sized(orva::http::max_reply_bytes + 1));
    server.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/json", [](std::size_t, httplib::DataSink& sink) {
                // Each piece has 65536 bytes, so 512 of them fill the limit exactly and the next
                // one passes it. No length is announced, so the client has to count what arrives.
                // Returning false once the client has gone ends the stream, which has no other
                // end.
                static const std::string piece(1 << 16, '[');
                return sink.write(piece.data(), piece.size()) && sink.is_writable();
            });
    });
}

TEST(HttpTest, ReplyPastTheSizeLimitFailsNamingTheLimit) {
    LoopbackServer server(serve_sized);
    const std::string base = server.base_url();
    // A reply just below the limit has to arrive whole; without this check, a client that refused
    // all large replies would pass the cases below.
    EXPECT_EQ(orva::http::get(base + "/under", {}, 30000ms).body.size(),
              orva::http::max_reply_bytes - 4096);

    struct Case {
        const char* name;
        // Holding the call as a function lets one loop check requests of different kinds against
        // the same error text.
        std::function<orva::http::Response()> request;
    };
    // The lambda in the table refers to this session, so it is declared before the table. The
    // session's own post_json has to keep the same limit.
    orva::http::Session session;
    const Case cases[] = {
        {"a GET with its length", [&] { return orva::http::get(base + "/over", {}, 30000ms); }},
        {"a POST with its length",
         [&] { return orva::http::post_json(base + "/over", {}, {}, 30000ms); }},
        {"a POST in a session", [&] { return session.post_json(base + "/over", {}, {}, 30000ms); }},
        {"a reply without end", [&] { return orva::http::get(base + "/endless", {}, 30000ms); }},
    };
    for (const Case& c : cases) {
        try {
            c.request();
            // A failure here does not end the test, so the remaining kinds of request are still
            // tried.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const HttpError& error) {
            EXPECT_NE(std::string(error.what()).find("limit of 33554432 bytes"), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(HttpTest, StripTrailingSlashes) {
    // All slashes at the end go, not just one, while those inside the address stay.
    EXPECT_EQ(orva::http::strip_trailing_slashes("https://host/api///"), "https://host/api");
    EXPECT_EQ(orva::http::strip_trailing_slashes("https://host"), "https://host");
    EXPECT_EQ(orva::http::strip_trailing_slashes(""), "");
}

}  // namespace
