/*
 * Represents the outcome of one tool run as a value that callers can test or turn into JSON. The
 * named factories fix the kind and fill what that kind needs, leaving an empty reply or a zero
 * status elsewhere. succeeded() and to_json() then go by the kind, so detail_ may be a reason, a
 * tool name or an error text.
 */
#include "orva_client_sdk/tools/tool_run_result.h"

#include <utility>

#include "orva_core/json_value.h"

namespace orva {

namespace {

Json failure(const std::string& error) {
    Json record = Json::object();
    record["success"] = false;
    record["error"] = error;
    return record;
}

}  // namespace

ToolRunResult::ToolRunResult(ToolRunKind kind, std::string detail, Json reply, long http_status)
    : kind_(kind),
      detail_(std::move(detail)),
      reply_(std::move(reply)),
      http_status_(http_status) {}

ToolRunResult ToolRunResult::blocked(std::string reason) {
    return {ToolRunKind::blocked, std::move(reason), Json::object(), 0};
}

ToolRunResult ToolRunResult::needs_confirmation(std::string tool) {
    return {ToolRunKind::needs_confirmation, std::move(tool), Json::object(), 0};
}

ToolRunResult ToolRunResult::executed(Json reply) {
    return {ToolRunKind::executed, std::string(), std::move(reply), 0};
}

ToolRunResult ToolRunResult::http_error(long status, std::string error) {
    return {ToolRunKind::http_error, std::move(error), Json::object(), status};
}

ToolRunResult ToolRunResult::transport_failure(std::string error) {
    return {ToolRunKind::transport_failure, std::move(error), Json::object(), 0};
}

bool ToolRunResult::succeeded() const {
    if (kind_ != ToolRunKind::executed) {
        return false;
    }
    const auto flag = reply_.find("success");
    return flag != reply_.end() && !json_value::is_unset(*flag);
}

Json ToolRunResult::to_json() const {
    switch (kind_) {
        case ToolRunKind::blocked:
            return failure("[POLICY BLOCKED] " + detail_);
        case ToolRunKind::needs_confirmation:
            return failure("[REQUIRES CONFIRMATION] Action '" + detail_ + "' needs confirmed=true");
        case ToolRunKind::executed:
            // The reply goes out unchanged, so it may lack the "success" and "error" members that
            // the other kinds carry.
            return reply_;
        case ToolRunKind::http_error: {
            // For example, http_error(404, "gone") gives success false, error "gone" and
            // _http_status 404.
            Json record = failure(detail_);
            record["_http_status"] = http_status_;
            return record;
        }
        case ToolRunKind::transport_failure:
            // Leaves the switch for the final return, whose record has no extra member.
            break;
    }
    return failure(detail_);
}

}  // namespace orva
