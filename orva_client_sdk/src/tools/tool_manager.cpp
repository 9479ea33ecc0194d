/*
 * Runs a tool request through the Local Bridge under the execution policy and records what came of
 * it. run_tool checks the ids, reloads the policy, and stops at a refusal or a missing
 * confirmation; otherwise execute posts the request and record stores the outcome. A ToolOutcome
 * carries one result in separate forms for the caller, the tool_results table and the audit log.
 * Bridge errors become ordinary outcomes and a lost tool_results row is tolerated, but a failed
 * audit write is thrown as ToolAuditError.
 */
#include "orva_client_sdk/tools/tool_manager.h"

#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "bridge/bridge_reply.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/store_paths.h"
#include "orva_client_sdk/tools/audit.h"
#include "orva_client_sdk/tools/policy.h"
#include "orva_core/identity.h"
#include "orva_core/json_value.h"
#include "orva_core/unicode.h"
#include "store/tool_result_rows.h"
#include "store/utf8_fields.h"
#include "tools/audit_with_result.h"
#include "tools/tool_device_id.h"

namespace orva {

const char* const ToolManager::HTTP_401_MESSAGE =
    "Local Bridge rejected the tool request with HTTP 401. This usually means "
    "X-ORVA-Local-Token is missing/stale or the bridge was started with a different APPDATA "
    "than the client. Restart Local Bridge from the same user session and verify "
    "%APPDATA%\\ORVA\\local_bridge_token.json.";

namespace {

// The reply's `result` as the audit row shows it: a text as it is, anything else in the
// column form, nothing when there is no `result`.
std::string output_text(const Json& reply) {
    const auto result = reply.find("result");
    return result == reply.end() ? std::string() : json_value::text_form(*result);
}

}  // namespace

// What one request came to: what run_tool returns, what tool_results and the audit row hold.
struct ToolOutcome {
    // Defined outside the unnamed namespaces because ToolManager's own methods take and return it.
    ToolRunResult returned;
    Json stored;
    Json audited;
    bool success = false;
    std::string action_type;
};

namespace {

// The order matters: success is read before `returned` is moved, and the audit text is taken from
// `reply` before `reply` is moved into the stored form.
ToolOutcome executed(Json reply) {
    ToolRunResult returned = ToolRunResult::executed(reply);
    const bool success = returned.succeeded();
    Json audited = Json::object();
    // The audit row gets only the cut `result` text, whereas the whole reply goes on to
    // result_row, which has a limit of its own.
    audited["output"] = unicode::cut(output_text(reply), ToolManager::AUDIT_OUTPUT_MAX_CHARS);
    return {std::move(returned), std::move(reply), std::move(audited), success, "tool_executed"};
}

ToolOutcome http_failure(long status, const std::string& error) {
    Json stored = Json::object();
    stored["error"] = error;
    // The stored form spells this key with a leading underscore and the audit form does not;
    // readers of the two records must use the matching name.
    stored["_http_status"] = status;
    Json audited = Json::object();
    audited["error"] = error;
    audited["http_status"] = status;
    return {ToolRunResult::http_error(status, error), std::move(stored), std::move(audited), false,
            "tool_error"};
}

ToolOutcome other_failure(const std::string& error) {
    Json stored = Json::object();
    stored["error"] = error;
    // Without an HTTP status there is only the error text, so the stored and audited forms are the
    // same object.
    return {ToolRunResult::transport_failure(error), stored, stored, false, "tool_error"};
}

}  // namespace

// Carries the tool's result along with the audit error, because the tool may already have run and
// the caller still needs its answer.
ToolAuditError::ToolAuditError(const std::string& what, ToolRunResult result)
    : std::runtime_error(what), result_(std::move(result)) {}

// auth_ copies the pointer that client_'s initialiser then moves from, so auth_ must be declared
// before client_ or it would be left empty. Likewise config_dir_ must come before audit_logger_,
// which reads the device id from it. The policy manager is the one shared by the process, so its
// reloads reach other users too.
ToolManager::ToolManager(const Paths& paths, std::shared_ptr<const ORVAAuth> auth,
                         std::string local_bridge_url, BridgeTimeouts timeouts)
    : config_dir_(paths.config_dir),
      auth_(auth),
      client_(std::move(local_bridge_url), bridge_token_of(std::move(auth)), timeouts),
      policy_(get_policy_manager(paths)),
      audit_logger_(get_audit_logger(paths, std::nullopt, _device_id(config_dir_))) {}

void ToolManager::set_project_path(std::string project_path) {
    project_path_ = std::move(project_path);
}

std::string _device_id(const std::filesystem::path& config_dir) {
    const Json data = local_bridge::read_token_file(config_dir);
    std::string id = json_value::member_text(data, "device_id");
    // An empty text stands for a missing value, so the ids recorded for a request are never blank.
    return id.empty() ? std::string(unknown_device) : id;
}

Json ToolManager::list_tools() const {
    try {
        const Json body =
            bridge_reply::get_object(client_, local_bridge::tools_path, client_.timeouts().request);
        const auto tools = body.find("tools");
        // A reply without a `tools` array is treated like a failed request and gives the empty
        // list.
        if (tools != body.end() && tools->is_array()) {
            return *tools;
        }
    } catch (const std::exception&) {
        // Every failure answers the empty list.
    }
    return Json::array();
}

// The checks run in a fixed order: text encoding, policy, confirmation, then the call to the
// bridge. A blocked request is audited but gets no tool_results row, and one that still needs
// confirmation returns without leaving any record. Only a request that passes all of them reaches
// execute and record.
ToolRunResult ToolManager::run_tool(const std::string& tool, const Json& parameters,
                                    const ToolRunOptions& options) {
    // The name and the ids go into the shared database, which the suite reads as strict UTF-8.
    unicode::require_utf8(tool, "run_tool: tool");
    require_utf8(options.conversation_id, "run_tool: conversation_id");
    require_utf8(options.project_id, "run_tool: project_id");
    require_utf8(options.module_id, "run_tool: module_id");
    // Another application may have edited the policy since the last request.
    policy_.reload();
    const PolicyDecision decision = policy_.check_tool_allowed(tool, parameters, project_path_);
    if (!decision.allowed) {
        Json audited = Json::object();
        audited["error"] = decision.reason;
        // The stored form stays empty because a blocked request goes to audit alone, which does
        // not read it.
        const ToolOutcome blocked{
            ToolRunResult::blocked(decision.reason), {}, std::move(audited), false, "tool_blocked"};
        audit(tool, parameters, blocked, options);
        return blocked.returned;
    }
    // Asked after the policy has allowed the tool, so `confirmed` cannot lift a refusal. It
    // matters for tools such as delete_file, or for write_file with `overwrite` set.
    if (policy_.requires_confirmation(tool, parameters) && !options.confirmed) {
        return ToolRunResult::needs_confirmation(tool);
    }
    const ToolOutcome outcome = execute(tool, parameters);
    // Failed calls are recorded too, since execute turns them into outcomes. If the audit write
    // throws here, the result travels inside the exception.
    record(tool, parameters, outcome, options);
    return outcome.returned;
}

ToolOutcome ToolManager::execute(const std::string& tool, const Json& parameters) const {
    // Nothing is sent to the bridge in this case. A list, for example, yields an error that ends
    // in "but array", and it is recorded like any other failure.
    if (!parameters.is_object()) {
        return other_failure("the parameters of tool '" + tool + "' are not a JSON object, but " +
                             parameters.type_name());
    }
    Json body = Json::object();
    body["tool"] = tool;
    body["parameters"] = parameters;
    try {
        return executed(bridge_reply::post_object(client_, local_bridge::tool_run_path, body,
                                                  client_.timeouts().tool_run));
    } catch (const bridge_reply::HttpStatusError& e) {
        // A status error has its own handler so that the status reaches the result and both
        // records. For 401 the fixed advice replaces the exception's text.
        return http_failure(e.status(), e.status() == 401 ? HTTP_401_MESSAGE : e.what());
    } catch (const std::exception& e) {
        return other_failure(e.what());
    }
}

std::string ToolManager::user_id() const {
    try {
        // A missing auth object, an empty id and an exception all end at the same fallback user,
        // so a row can be written without a login.
        if (auth_) {
            if (std::string id = auth_->get_user_id(); !id.empty()) {
                return id;
            }
        }
    } catch (const std::exception&) {
        // Token data that cannot be read names no user.
    }
    return local_tool_user;
}

// std::nullopt means that no row is to be written; it does not fail the request, and record then
// writes the audit row alone.
std::optional<ToolResultRow> ToolManager::result_row(const std::string& tool,
                                                     const Json& parameters,
                                                     const ToolOutcome& outcome,
                                                     const ToolRunOptions& options) const {
    // The runner never creates the shared database; without it there is nowhere to record.
    std::error_code error;
    if (!std::filesystem::is_regular_file(db_path_in(config_dir_), error)) {
        return std::nullopt;
    }
    try {
        ToolResultRow row;
        // The audit row of the same request is stamped from this clock too.
        row.timestamp = audit_logger_.clock().utc_now();
        row.user_id = user_id();
        row.conversation_id = options.conversation_id;
        row.project_id = options.project_id;
        row.tool_name = tool;
        row.parameters_json = json_text::column_text(parameters);
        // The limit applies to the finished JSON text, so a longer result is stored cut off and
        // may no longer parse as JSON.
        row.result_json =
            unicode::cut(json_text::column_text(outcome.stored), RESULT_JSON_MAX_CHARS);
        row.success = outcome.success;
        row.requested_device_id = _device_id(config_dir_);
        row.executed_device_id = _device_id(config_dir_);
        // An empty module id is treated like a missing one here, while audit_action passes the
        // option on unchanged.
        row.module_id =
            options.module_id && !options.module_id->empty() ? *options.module_id : unknown_module;
        return row;
    } catch (const std::exception&) {
        // A row that cannot be made is not recorded, as one that cannot be written.
        return std::nullopt;
    }
}

void ToolManager::_record_tool_result(const ToolResultRow& row) const {
    try {
        insert_tool_result(db_path_in(config_dir_), row);
    } catch (const std::exception&) {
        // A locked or foreign database must not change the answer or the audit row.
    }
}

bool ToolManager::shares_audit_database() const {
    std::error_code error;
    // Compares the files themselves, so two spellings of one path count as the same database. On
    // an error, such as a file that does not exist, the answer is false and record writes the two
    // rows separately.
    return std::filesystem::equivalent(db_path_in(config_dir_), audit_logger_.db_path(), error);
}

// When both rows belong in one database file, a single call writes them together. Otherwise the
// tool_results row goes first, with its failures ignored, and the audit row follows.
void ToolManager::record(const std::string& tool, const Json& parameters,
                         const ToolOutcome& outcome, const ToolRunOptions& options) const {
    const std::optional<ToolResultRow> row = result_row(tool, parameters, outcome, options);
    if (row && shares_audit_database()) {
        try {
            log_action_with_result(audit_logger_, audit_action(tool, parameters, outcome, options),
                                   *row);
        } catch (const std::exception& e) {
            throw ToolAuditError(e.what(), outcome.returned);
        }
        // Returning here keeps the audit row from being written a second time below.
        return;
    }
    if (row) {
        _record_tool_result(*row);
    }
    audit(tool, parameters, outcome, options);
}

// Shared by both ways of auditing, so the row has the same content whether it is written alone or
// together with the tool result.
AuditAction ToolManager::audit_action(const std::string& tool, const Json& parameters,
                                      const ToolOutcome& outcome,
                                      const ToolRunOptions& options) const {
    AuditAction action;
    action.action_type = outcome.action_type;
    action.tool_name = tool;
    action.parameters = parameters;
    // Takes the short audited form; the fuller stored form goes only to tool_results.
    action.result = outcome.audited;
    action.success = outcome.success;
    action.conversation_id = options.conversation_id;
    action.project_id = options.project_id;
    action.module_id = options.module_id;
    return action;
}

void ToolManager::audit(const std::string& tool, const Json& parameters, const ToolOutcome& outcome,
                        const ToolRunOptions& options) const {
    try {
        audit_logger_.log_action(audit_action(tool, parameters, outcome, options));
    } catch (const std::exception& e) {
        // Unlike a failed tool_results write, this failure reaches the caller, for blocked
        // requests as well as executed ones.
        throw ToolAuditError(e.what(), outcome.returned);
    }
}

}  // namespace orva
