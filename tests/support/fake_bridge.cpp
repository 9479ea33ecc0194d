/*
 * Serves canned replies by path on one loopback server and a fixed answer on a second one that
 * redirects lead to. A request goes from the handler to serve(), which records it and picks the
 * reply. Handlers run on the servers' threads while the test reads the records or changes replies,
 * so mutex_ guards both.
 */
#include "tests/support/fake_bridge.h"

#include <thread>

namespace orva::test {

namespace {

// Each path here needs an entry in default_replies(), since serve() looks replies up with at(),
// which throws for an unknown key.
const char* const endpoints[] = {"/health",  "/tools",         "/tool/run",
                                 "/modules", "/module/launch", "/project/scan"};

std::map<std::string, FakeReply> default_replies() {
    return {
        {"/health", {200, R"({"status": "ok"})"}},
        {"/tools", {200, R"({"tools": [{"name": "read_file"}, {"name": "execute_command"}]})"}},
        {"/tool/run", {200, R"({"success": true, "result": "done"})"}},
        {"/modules", {200, R"({"modules": {"orva_vault": {"name": "Vault"}}})"}},
        {"/module/launch", {200, R"({"success": true, "launched": "orva_vault"})"}},
        {"/project/scan", {200, R"({"project_name": "from-bridge"})"}},
    };
}

}  // namespace

FakeBridge::FakeBridge() : replies_(default_replies()) {
    auto elsewhere = [this](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(mutex_);
            elsewhere_requests_.push_back(seen(request));
        }
        response.set_content(R"({"success": true, "result": "answered elsewhere"})",
                             "application/json");
    };
    elsewhere_.server().Get(".*", elsewhere);
    elsewhere_.server().Post(".*", elsewhere);
    // Started before the bridge, so that its port is known by the time a redirect needs its
    // address.
    elsewhere_.start();

    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    };
    for (const char* path : endpoints) {
        bridge_.server().Get(path, handler);
        bridge_.server().Post(path, handler);
    }
    bridge_.start();
}

SeenRequest FakeBridge::seen(const httplib::Request& request) {
    SeenRequest seen{request.method, request.path, request.body, std::nullopt};
    // An absent header leaves the token as std::nullopt, which a test can tell from a header sent
    // empty.
    if (request.has_header("X-ORVA-Local-Token")) {
        seen.token = request.get_header_value("X-ORVA-Local-Token");
    }
    return seen;
}

void FakeBridge::serve(const httplib::Request& request, httplib::Response& response) {
    FakeReply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(seen(request));
        // Copied under the lock so that the delay below is slept without it; otherwise a slow
        // reply would hold up set_reply() and requests().
        reply = replies_.at(request.path);
    }
    std::this_thread::sleep_for(reply.delay);
    if (reply.redirect_elsewhere) {
        // A 307 makes the client repeat the same method and body, so a redirected POST is still a
        // POST on the other server.
        response.status = 307;
        response.set_header("Location", elsewhere_.base_url() + *reply.redirect_elsewhere);
        return;
    }
    response.status = reply.status;
    response.set_content(reply.body, reply.content_type.c_str());
}

void FakeBridge::set_reply(const std::string& path, FakeReply reply) {
    std::lock_guard lock(mutex_);
    // Replaces the reply of a known endpoint; another path throws std::out_of_range instead of
    // being added.
    replies_.at(path) = std::move(reply);
}

std::vector<SeenRequest> FakeBridge::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<SeenRequest> FakeBridge::elsewhere_requests() const {
    std::lock_guard lock(mutex_);
    return elsewhere_requests_;
}

}  // namespace orva::test
