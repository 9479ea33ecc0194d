#pragma once

// ToolManager: the only way in which a tool is executed. For each request it reloads the
// execution policy, asks whether the request is allowed and whether it needs confirmation,
// posts it to the Local Bridge's /tool/run, stores the outcome in `tool_results` of the
// shared database and writes an audit row. It returns a result record for the caller to show.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "orva_client_sdk/bridge/bridge_client.h"
#include "orva_client_sdk/settings/paths.h"
#include "orva_client_sdk/tools/tool_run_result.h"
#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth;
class PolicyManager;
class AuditLogger;
struct ToolOutcome;
struct ToolResultRow;
struct AuditAction;

// The named arguments of run_tool; the ids are recorded as null when not given.
struct ToolRunOptions {
    std::optional<std::string> conversation_id = std::nullopt;
    std::optional<std::string> project_id = std::nullopt;
    std::optional<std::string> module_id = std::nullopt;
    bool confirmed = false;
};

// A request whose outcome was reached (and, for an executed one, stored in tool_results) but
// whose audit row could not be written. `result()` is what run_tool would have returned, so
// that the caller neither loses the Local Bridge's answer nor repeats the tool.
class ToolAuditError : public std::runtime_error {
public:
    ToolAuditError(const std::string& what, ToolRunResult result);
    const ToolRunResult& result() const { return result_; }

private:
    ToolRunResult result_;
};

class ToolManager {
public:
    static constexpr std::size_t AUDIT_OUTPUT_MAX_CHARS = 1000;  // code points of `output`
    static constexpr std::size_t RESULT_JSON_MAX_CHARS = 20000;  // code points of result_json

    // The text of every 401 from /tool/run.
    static const char* const HTTP_401_MESSAGE;

    // Works in paths.config_dir and takes the process-wide policy and the process-wide audit
    // logger (created on `paths` with this runner's device id when it is the first). Throws
    // std::runtime_error when the audit logger cannot be created. `auth` may be null: no
    // bridge token is sent and result rows carry the user "local-user".
    ToolManager(const Paths& paths, std::shared_ptr<const ORVAAuth> auth,
                std::string local_bridge_url, BridgeTimeouts timeouts = {});

    // The project folder for the policy's containment of writes; none until this is called.
    void set_project_path(std::string project_path);
    const std::optional<std::string>& project_path() const { return project_path_; }

    // GET /tools: the reply's `tools` list (empty when missing); an empty list on any failure.
    Json list_tools() const;

    // Judges and, when allowed, executes one tool request; see the class comment. Returns
    // what it came to (ToolRunResult says each kind and its record): blocked by the policy,
    // needing confirmation, executed, an HTTP error (a status of 400 or more) or a transport
    // failure (no connection, a time-out, a reply that is not a JSON object, parameters that
    // are not one). Failures of the request never leave this operation, and a failed tool_results
    // write is silent. Throws unicode::InvalidUtf8Error, before anything is judged, sent or
    // recorded, when the tool name or an id is not UTF-8; ToolAuditError when the audit row cannot
    // be written.
    ToolRunResult run_tool(const std::string& tool, const Json& parameters,
                           const ToolRunOptions& options = {});

    const std::filesystem::path& config_dir() const { return config_dir_; }
    const BridgeClient& client() const { return client_; }

private:
    ToolOutcome execute(const std::string& tool, const Json& parameters) const;
    // The tool_results row and the audit row of an executed request: one commit when both go
    // to the same database file, else each written on its own.
    void record(const std::string& tool, const Json& parameters, const ToolOutcome& outcome,
                const ToolRunOptions& options) const;
    std::optional<ToolResultRow> result_row(const std::string& tool, const Json& parameters,
                                            const ToolOutcome& outcome,
                                            const ToolRunOptions& options) const;
    void _record_tool_result(const ToolResultRow& row) const;
    bool shares_audit_database() const;
    AuditAction audit_action(const std::string& tool, const Json& parameters,
                             const ToolOutcome& outcome, const ToolRunOptions& options) const;
    void audit(const std::string& tool, const Json& parameters, const ToolOutcome& outcome,
               const ToolRunOptions& options) const;
    std::string user_id() const;

    std::filesystem::path config_dir_;
    std::shared_ptr<const ORVAAuth> auth_;
    BridgeClient client_;
    PolicyManager& policy_;
    AuditLogger& audit_logger_;
    std::optional<std::string> project_path_;
};

}  // namespace orva
