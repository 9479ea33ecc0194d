/*
 * Serves tool runs, project scans and a few status routes as JSON over HTTP on the loopback
 * address. The constructor sets up the routes, bind() takes the port and writes the token file,
 * and run() then blocks until stop() is called from another thread. Each request first passes a
 * pre-routing check that uses the port and token set by bind(), and only then reaches its handler.
 * A tool run is judged by the policy, carried out, audited and answered in that order.
 */
#include "local_bridge/local_bridge_service.h"

#include <mutex>
#include <thread>

#include <httplib.h>

#include "local_bridge/request_guard.h"
#include "local_bridge/service_token.h"
#include "orva_client_sdk/tools/audit.h"
#include "orva_client_sdk/tools/policy.h"
#include "orva_core/json_value.h"
#include "orva_core/listen_socket.h"
#include "orva_core/port_owner.h"
#include "orva_core/unicode.h"
#include "summit_module/project_scanner.h"

namespace orva::local_bridge_service {
namespace {

// Listening on this address alone keeps the port unreachable from other machines.
constexpr const char* LOOPBACK = "127.0.0.1";
// Limits only the text kept in the audit row; the client still receives the whole reply.
constexpr std::size_t AUDIT_OUTPUT_MAX_CHARS = 1000;
// 67,108,864 bytes; httplib refuses a larger body before a handler sees it.
constexpr std::size_t MAX_REQUEST_BYTES = 64 * 1024 * 1024;

void reply_json(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(json_text::column_text(body), "application/json");
}

// Uses the success member that tool replies also carry, so a client can test one field for
// refusals and failed runs alike.
Json refusal(const std::string& error) {
    Json body = Json::object();
    body["success"] = false;
    body["error"] = error;
    return body;
}

// The request body as a JSON object, or nullopt after answering 400.
std::optional<Json> object_body(const httplib::Request& request, httplib::Response& response) {
    Json body;
    // Text that does not parse and valid JSON of another kind, such as [1], get the same answer.
    // On nullopt the response is already filled, so the caller must simply return.
    if (!json_text::try_parse(request.body, body) || !body.is_object()) {
        reply_json(response, 400, refusal("the request body is not a JSON object"));
        return std::nullopt;
    }
    return body;
}

// Audit rows of this process go one at a time: each opens its own connection to the shared
// database, and a burst of concurrent requests would otherwise wait on each other's locks.
std::mutex audit_mutex;

// An exception from the audit logger ends here and is at most noted in the log. By then a tool may
// already have run, and its reply must still reach the client.
void audit(const std::string& action_type, const std::string& tool, const Json& parameters,
           Json result, bool success, const Paths& paths, std::ostream* log) {
    AuditAction action;
    action.action_type = action_type;
    action.tool_name = tool;
    action.parameters = parameters.is_object() ? parameters : Json::object();
    action.result = std::move(result);
    action.success = success;
    action.module_id = SERVICE_MODULE_ID;
    try {
        // Held until the end of the try block, so it covers both fetching the logger and writing
        // the row.
        const std::lock_guard lock(audit_mutex);
        get_audit_logger(paths).log_action(action);
    } catch (const std::exception& error) {
        if (log != nullptr) {
            *log << "local bridge: the audit row of " << tool
                 << " was not written: " << error.what() << '\n';
        }
    }
}

Json audit_output(const Json& reply) {
    Json outcome = Json::object();
    const std::string output = json_value::member_text(reply, "result");
    outcome["output"] = unicode::cut(output, AUDIT_OUTPUT_MAX_CHARS);
    // Copied only when present, so a row without an error member means that the reply had none.
    if (reply.contains("error")) {
        outcome["error"] = reply["error"];
    }
    return outcome;
}

void run_tool_request(const httplib::Request& request, httplib::Response& response,
                      const ServiceOptions& options) {
    const std::optional<Json> body = object_body(request, response);
    if (!body) {
        return;
    }
    const std::string tool = json_value::member_text(*body, "tool");
    const Json& member = json_value::member(*body, "parameters");
    // A missing member or one of another type becomes an empty object: "parameters": [1] is
    // treated as {}. The policy, the tool and the audit row all get this same value, so what was
    // judged is what runs.
    const Json parameters = member.is_object() ? member : Json::object();
    // Read anew for every request, as the client does: the user may change it at any time.
    const PolicyManager policy(options.paths);
    // The policy is asked about policy_name(tool), while the audit row and run_tool() keep the
    // name the client sent. No project is passed, so the decision rests on the tool and its
    // parameters.
    const PolicyDecision decision =
        policy.check_tool_allowed(policy_name(tool), parameters, std::nullopt);
    // A refusal is audited and answered with status 200 and success false, since the request
    // itself was well formed. The audit row keeps the bare reason; the reply puts a sentence
    // before it.
    if (!decision.allowed) {
        Json blocked = Json::object();
        blocked["error"] = decision.reason;
        audit("tool_blocked", tool, parameters, std::move(blocked), false, options.paths,
              options.log);
        reply_json(response, 200,
                   refusal("the execution policy of this machine refuses the request: " +
                           decision.reason));
        return;
    }
    const Json reply = run_tool(tool, parameters, options.limits);
    // Relies on run_tool() putting a boolean success into every reply: reading a const Json with
    // operator[] requires the key to exist.
    const bool success = reply["success"].get<bool>();
    audit("tool_executed", tool, parameters, audit_output(reply), success, options.paths,
          options.log);
    reply_json(response, 200, reply);
}

void scan_project(const httplib::Request& request, httplib::Response& response) {
    const std::optional<Json> body = object_body(request, response);
    if (!body) {
        return;
    }
    const std::string path = json_value::member_text(*body, "project_path");
    if (path.empty()) {
        reply_json(response, 400, refusal("the request names no project_path"));
        return;
    }
    reply_json(response, 200, summit_module::collect_project_context(path));
}

}  // namespace

LocalBridgeService::LocalBridgeService(ServiceOptions options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
    server_->set_payload_max_length(MAX_REQUEST_BYTES);
    // This callback takes the place of httplib's own default socket options and runs before the
    // socket is bound, the point at which an exclusive claim on the port has to be made.
    server_->set_socket_options([](socket_t socket) {
        listen_socket::set_exclusive_port(static_cast<std::uintptr_t>(socket));
    });
    // An idle client connection holds one of the server's threads while it waits.
    server_->set_keep_alive_timeout(1);
    // A reply goes out as its header and then its body; without this the body waits for the
    // client's delayed acknowledgement of the header, about 40 ms on every request.
    server_->set_tcp_nodelay(true);
    add_routes();
}

// Defined here, where httplib::Server is a complete type, because the unique_ptr needs that to
// delete it.
LocalBridgeService::~LocalBridgeService() = default;

// Must succeed before run() has anything to listen on. Port 0 lets the system pick a free port,
// and port_ then holds the number actually chosen.
void LocalBridgeService::bind() {
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(LOOPBACK);
    } else if (server_->bind_to_port(LOOPBACK, options_.port)) {
        port_ = options_.port;
    }
    // Reached with a negative number when no free port could be bound, or with port_ unchanged
    // when the fixed port failed. It is set back to 0, which run() takes to mean that nothing is
    // bound.
    if (port_ <= 0) {
        port_ = 0;
        std::string message = "cannot listen on " + std::string(LOOPBACK) + ":" +
                              std::to_string(options_.port) + ": the port is taken";
        if (const std::optional<std::string> owner = port_owner::describe(options_.port)) {
            message += " by " + *owner;
        }
        throw PortTakenError(message);
    }
    // Written only once the port is held. A second instance that finds the port taken has thrown
    // by now, so it does not replace the token file of the one that is running.
    token_ = write_token_file(options_.paths.config_dir);
}

void LocalBridgeService::run() {
    // Set before stop_requested_ is read, while stop() writes stop_requested_ before it reads
    // running_. Whichever comes first, one side sees the other; swapping either pair could lose a
    // stop.
    running_ = true;
    if (port_ != 0 && !stop_requested_) {
        server_->listen_after_bind();
    }
    // Also reached when listening was skipped or failed, which releases a stop() still waiting in
    // its loop.
    running_ = false;
}

// The server only hears a stop once it listens: a stop that comes while run() is on its way
// there waits for it, and one that comes before run() keeps run() from listening at all.
void LocalBridgeService::stop() {
    stop_requested_ = true;
    // Ends when the server listens or run() has finished. If run() was never called, running_ is
    // false and there is no wait.
    while (running_ && !server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_->stop();
}

void LocalBridgeService::log_line(const std::string& line) const {
    if (options_.log != nullptr) {
        // Static, so one lock serves every service object in the process. Requests are handled on
        // several threads, and each line is written and flushed as a whole under it.
        static std::mutex log_mutex;
        const std::lock_guard lock(log_mutex);
        *options_.log << line << '\n' << std::flush;
    }
}

// Called from the constructor, before bind() has set the port and the token. The handlers
// therefore capture this and read both when a request arrives; copying them here would keep the
// values from before the bind.
void LocalBridgeService::add_routes() {
    // Every request must be meant for this loopback service and come from no web page;
    // every one but /health must carry the token.
    server_->set_pre_routing_handler([this](const httplib::Request& request,
                                            httplib::Response& response) {
        if (!host_allowed(request.get_header_value("Host"), port_)) {
            reply_json(response, 403, refusal("requests must name this service's own host"));
            return httplib::Server::HandlerResponse::Handled;
        }
        if (request.has_header("Origin")) {
            reply_json(response, 403, refusal("requests from web pages are refused"));
            return httplib::Server::HandlerResponse::Handled;
        }
        // Comes after the host and origin checks, so those two hold for the health route as well,
        // which is exempt only from the token.
        if (request.path != local_bridge::health_path &&
            !token_matches(request.get_header_value(local_bridge::token_header), token_)) {
            reply_json(response, 401, refusal("the X-ORVA-Local-Token header is missing or wrong"));
            return httplib::Server::HandlerResponse::Handled;
        }
        // Unhandled passes the request on to its route; Handled above sends the refusal as it
        // stands.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        // Only the time, method, path and status are logged, so tool parameters and the token stay
        // out of the log.
        log_line(options_.clock.utc_now() + " " + request.method + " " + request.path + " " +
                 std::to_string(response.status));
    });
    server_->Get(local_bridge::health_path,
                 [](const httplib::Request&, httplib::Response& response) {
                     Json body = Json::object();
                     body["status"] = "ok";
                     // Lets a caller tell this service from some other program that answers on the
                     // same port.
                     body["service"] = SERVICE_MODULE_ID;
                     reply_json(response, 200, body);
                 });
    server_->Get(local_bridge::tools_path,
                 [](const httplib::Request&, httplib::Response& response) {
                     Json body = Json::object();
                     body["tools"] = tool_list();
                     reply_json(response, 200, body);
                 });
    server_->Post(local_bridge::tool_run_path,
                  [this](const httplib::Request& request, httplib::Response& response) {
                      run_tool_request(request, response, options_);
                  });
    server_->Get(local_bridge::modules_path,
                 [](const httplib::Request&, httplib::Response& response) {
                     Json body = Json::object();
                     // Always empty, in agreement with the launch route below, which refuses every
                     // module.
                     body["modules"] = Json::object();
                     reply_json(response, 200, body);
                 });
    server_->Post(local_bridge::module_launch_path,
                  [](const httplib::Request& request, httplib::Response& response) {
                      Json body;
                      // The result of the parse is not needed: the body supplies only the name
                      // quoted in the message, and the answer is a refusal either way.
                      json_text::try_parse(request.body, body);
                      const std::string module = json_value::member_text(body, "module_id");
                      reply_json(response, 200,
                                 refusal("no modules are installed with this Local Bridge, so '" +
                                         module + "' cannot be launched"));
                  });
    server_->Post(local_bridge::project_scan_path, scan_project);
}

}  // namespace orva::local_bridge_service
