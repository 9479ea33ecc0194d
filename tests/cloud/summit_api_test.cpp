/*
 * Checks the client for the AI service against servers on the loopback address: the JSON and the
 * Authorization header it sends, and what the caller gets back. A fixture test typically sets the
 * reply with answer(), makes a call through client() and then reads what FakeSummit recorded. The
 * handler runs on a thread of the server's, so the reply and the record share one mutex. An HTTP
 * error status comes back as data in the reply, while transport failures have to arrive as
 * exceptions.
 */
#include "orva_client_sdk/cloud/summit_api.h"

#include <mutex>

#include <gtest/gtest.h>

#include "cloud/bearer_headers.h"
#include "tests/support/loopback_server.h"

namespace orva {
namespace {

using namespace std::chrono_literals;

// A stand-in for the AI service that records the last request and answers as told.
class FakeSummit {
public:
    FakeSummit() {
        // The pattern takes a POST to any path, so a wrong path is recorded and shown by the test
        // instead of ending in a 404. The handler is in place before start(), so no request can
        // arrive without it.
        server_.server().Post(".*",
                              [this](const httplib::Request& request, httplib::Response& response) {
                                  std::lock_guard lock(mutex_);
                                  path_ = request.path;
                                  body_ = request.body;
                                  authorization_ = request.get_header_value("Authorization");
                                  // get_header_value gives an empty string both for a missing
                                  // header and for an empty one; this flag tells them apart.
                                  has_authorization_ = request.has_header("Authorization");
                                  response.status = status_;
                                  response.set_content(reply_, content_type_);
                              });
        server_.start();
    }

    // Sets the reply for the requests that follow; it stays in force until the next call.
    void answer(int status, std::string body, std::string content_type = "application/json") {
        std::lock_guard lock(mutex_);
        status_ = status;
        reply_ = std::move(body);
        content_type_ = std::move(content_type);
    }

    std::string url() const { return server_.base_url(); }
    // Returns a copy made under the lock. It is empty until a request has arrived, which the tests
    // of refused calls rely on.
    std::string path() {
        std::lock_guard lock(mutex_);
        return path_;
    }
    std::string body() {
        std::lock_guard lock(mutex_);
        return body_;
    }
    std::string authorization() {
        std::lock_guard lock(mutex_);
        return has_authorization_ ? authorization_ : "<none>";
    }

private:
    std::mutex mutex_;
    int status_ = 200;
    std::string reply_ = "{}";
    std::string content_type_ = "application/json";
    std::string path_, body_, authorization_;
    bool has_authorization_ = false;
    // Declared last, so it is destroyed first, before the mutex and the strings that its handler
    // uses.
    test::LoopbackServer server_;
};

class SummitClient : public testing::Test {
protected:
    SummitHttpClient client(std::string token = "tok") {
        // The two extra slashes must be dropped before the path is added: the tests expect
        // "/api/summit/ask", not "///api/summit/ask". The getter holds its own copy of the token,
        // so it can outlive this call.
        return SummitHttpClient(summit.url() + "//", [token] { return token; });
    }
    FakeSummit summit;
};

TEST_F(SummitClient, AskWithTextAloneSendsTheDefaults) {
    // The reply carries its own "_http_status" of 999, which the real status of 200 must
    // overwrite.
    summit.answer(200, R"({"answer": "hi", "_http_status": 999})");
    const Json reply = client().ask("hello");
    EXPECT_EQ(summit.path(), "/api/summit/ask");
    EXPECT_EQ(summit.body(), R"({"text": "hello", "num_rounds": 3, "pc_context": {}})");
    EXPECT_EQ(summit.authorization(), "Bearer tok");
    EXPECT_EQ(reply, Json::parse(R"({"answer": "hi", "_http_status": 200})"));
}

// A member that was given is sent even if it is empty; one that was not given is left out, as the
// test of the defaults shows for both the conversation and the specialists.
TEST_F(SummitClient, AskSendsGivenMembersInOrderAndKeepsEmptyOnes) {
    AskOptions options;
    options.pc_context = Json{{"project_path", "/p"}};
    options.conversation_id = "";
    options.num_rounds = 2;
    options.specialist_ids = std::vector<int>{};
    client().ask("q", options);
    EXPECT_EQ(summit.body(), R"({"text": "q", "num_rounds": 2, "pc_context": {"project_path": )"
                             R"("/p"}, "conversation_id": "", "specialist_ids": []})");
}

TEST_F(SummitClient, EmptyTokenStillSendsTheHeader) {
    // Looked at directly, because the blank at the end cannot be seen from the server's side.
    const auto headers = cloud::bearer_headers("");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0], std::make_pair(std::string("Authorization"), std::string("Bearer ")));
    // The server's parser trims the trailing blank off the value it saw.
    client("").ask("q");
    EXPECT_EQ(summit.authorization(), "Bearer");
}

// Only two options are set. Unlike ask, this call sends every member, so a conversation that was
// not given goes out as null instead of being left out.
TEST_F(SummitClient, ContinueTurnFillsTheBlanks) {
    ContinueOptions options;
    options.original_query = "why";
    options.execution_results = Json::array({{{"ok", true}}});
    client().continue_turn(options);
    EXPECT_EQ(summit.path(), "/api/summit/continue");
    EXPECT_EQ(summit.body(), R"({"original_query": "why", "previous_answer": "", )"
                             R"("execution_results": [{"ok": true}], "iteration": 1, )"
                             R"("pc_context": {}, "conversation_id": null})");
}

TEST_F(SummitClient, BodyThatIsNotJsonComesBackAsDetailText) {
    struct Case {
        int status;
        std::string body;
        std::string content_type;
        std::string detail;
    };
    // In the last case 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte character that the
    // text breaks off. Each becomes U+FFFD, the bytes EF BF BD, and "oops" between them is kept.
    for (const Case& c :
         {Case{502, "<html>bad gateway</html>", "text/html", "<html>bad gateway</html>"},
          Case{204, "", "text/plain", ""},
          Case{500, "\xFFoops\xC3", "text/plain", "\xEF\xBF\xBDoops\xEF\xBF\xBD"}}) {
        summit.answer(c.status, c.body, c.content_type);
        const Json reply = client().ask("q");
        EXPECT_EQ(reply, Json({{"detail", c.detail}, {"_http_status", c.status}})) << c.body;
        // dump() throws on a string that is not valid UTF-8, so this fails if raw bytes get
        // through into the reply.
        EXPECT_NO_THROW(reply.dump()) << c.body;
    }
}

// An array has no place for "_http_status", so even a reply with status 200 is refused.
TEST_F(SummitClient, JsonThatIsNotAnObjectIsAnError) {
    summit.answer(200, "[1, 2]");
    EXPECT_THROW(client().ask("q"), std::runtime_error);
}

TEST(SummitClientTransport, FailuresReachTheCaller) {
    const SummitHttpClient unreachable("http://127.0.0.1:1", [] { return std::string("t"); });
    EXPECT_THROW(unreachable.ask("q"), http::HttpError);
    // An empty address ends in the same exception type as a failed connection, so callers need
    // only one handler for both.
    const SummitHttpClient no_url("", [] { return std::string("t"); });
    EXPECT_THROW(no_url.ask("q"), http::HttpError);
    const SummitHttpClient failing_getter(
        "http://127.0.0.1:1", []() -> std::string { throw std::runtime_error("getter failed"); });
    EXPECT_THROW(failing_getter.ask("q"), std::runtime_error);
}

TEST_F(SummitClient, RedirectToAnotherHostIsRefused) {
    test::LoopbackServer home([&](httplib::Server& server) {
        server.Post(".*", [&](const httplib::Request&, httplib::Response& response) {
            // Status 307 asks the client to repeat the POST with its body at the new address,
            // which would hand the question to another host.
            response.status = 307;
            response.set_header("Location", summit.url() + "/api/summit/ask");
        });
    });
    const SummitHttpClient redirected(home.base_url(), [] { return std::string("tok"); });
    EXPECT_THROW(redirected.ask("private question"), http::HttpError);
    EXPECT_EQ(summit.path(), "") << "the other host saw the question";
}

TEST_F(SummitClient, TokenHoldingANulIsRefusedBeforeSending) {
    // The length of 6 is needed: built from the pointer alone, the string would end at the NUL and
    // be just "tok".
    EXPECT_THROW(client(std::string("tok\0en", 6)).ask("q"), http::HttpError);
    EXPECT_EQ(summit.path(), "");
}

TEST(SummitClientTransport, TimeOutIsTheCallersAndEndsTheCall) {
    // These three are declared before the server, so they outlive the handler that refers to them.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    test::LoopbackServer slow([&](httplib::Server& server) {
        server.Post(".*", [&](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex);
            // Holds the reply back far longer than the client's 300 ms, yet not for ever should
            // the test never release it. The condition also covers a release that comes before the
            // wait begins.
            released.wait_for(lock, 10s, [&] { return release; });
            response.set_content("{}", "application/json");
        });
    });
    const SummitHttpClient client(slow.base_url(), [] { return std::string(); });
    AskOptions options;
    options.timeout = 300ms;
    EXPECT_THROW(client.ask("q", options), http::HttpError);
    {
        // Set once the client has given up, so that the handler can finish at once instead of
        // sitting out its ten seconds while the server shuts down.
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
}

}  // namespace
}  // namespace orva
