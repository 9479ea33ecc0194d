#pragma once

// What one tool request came to, as ToolManager::run_tool answers it: a kind and the fields
// that kind carries. to_json gives the result record that the suite's applications have
// always received, member for member; callers decide by `kind`, never by the record's text.

#include <string>

#include "orva_core/json_text.h"

namespace orva {

enum class ToolRunKind {
    blocked,             // refused by the execution policy; nothing was sent
    needs_confirmation,  // allowed only when confirmed; nothing was sent or recorded
    executed,            // the Local Bridge answered with a status below 400
    http_error,          // the Local Bridge answered with a status of 400 or above
    transport_failure,   // no usable answer: no connection, a time-out, a reply that is not
                         // a JSON object, or parameters that are not one
};

class ToolRunResult {
public:
    // `reason`: the policy's reason.
    static ToolRunResult blocked(std::string reason);
    // `tool`: the tool whose request needs confirmed=true.
    static ToolRunResult needs_confirmation(std::string tool);
    // `reply`: the Local Bridge's reply, a JSON object.
    static ToolRunResult executed(Json reply);
    static ToolRunResult http_error(long status, std::string error);
    static ToolRunResult transport_failure(std::string error);

    ToolRunKind kind() const { return kind_; }
    // The policy's reason (blocked), the tool's name (needs confirmation), the error's text
    // (HTTP error, transport failure); empty for an executed request.
    const std::string& detail() const { return detail_; }
    // The Local Bridge's reply; an empty object unless executed.
    const Json& reply() const { return reply_; }
    // The final status of an HTTP error; 0 for every other kind.
    long http_status() const { return http_status_; }

    // An executed request whose reply has `success` present and truthy.
    bool succeeded() const;

    // The result record:
    //   blocked:             {"success": false, "error": "[POLICY BLOCKED] <reason>"}
    //   needs confirmation:  {"success": false,
    //                         "error": "[REQUIRES CONFIRMATION] Action '<tool>' needs
    //                         confirmed=true"}
    //   executed:            the Local Bridge's reply, unchanged
    //   HTTP error:          {"success": false, "error": text, "_http_status": status}
    //   transport failure:   {"success": false, "error": text}
    Json to_json() const;

private:
    ToolRunResult(ToolRunKind kind, std::string detail, Json reply, long http_status);

    ToolRunKind kind_;
    std::string detail_;
    Json reply_;
    long http_status_;
};

}  // namespace orva
