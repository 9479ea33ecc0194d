// orva audit: the recorded tool requests and their statistics. The audit log lives in
// data/orva_shared.db of the user's configuration folder on its own, so --config-dir does not
// move it.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "cli/cli_context.h"
#include "orva_client_sdk/store/store_paths.h"
#include "orva_client_sdk/tools/audit.h"
#include "orva_core/config_folder.h"
#include "orva_core/path_forms.h"

namespace orva::cli {

namespace {

struct ListArguments {
    std::int64_t limit = 100;
    std::string tool;
    std::string success;
    std::string since;
};

// Reading must not bring the shared database into being: its first creation is what tells
// the migration runner to back up the previous layout.
AuditLogger& existing_audit_logger() {
    const std::filesystem::path db_path = db_path_in(user_config_folder().folder);
    std::error_code error;
    if (!std::filesystem::exists(db_path, error)) {
        throw std::runtime_error("no audit log yet: " + paths::utf8(db_path) + " does not exist");
    }
    return get_audit_logger();
}

void list_actions(const ListArguments& arguments) {
    AuditQuery query;
    query.limit = arguments.limit;
    if (!arguments.tool.empty()) {
        query.tool_name = arguments.tool;
    }
    if (!arguments.success.empty()) {
        query.success = arguments.success == "true";
    }
    if (!arguments.since.empty()) {
        query.since = arguments.since;
    }
    print_json(existing_audit_logger().get_actions(query));
}

}  // namespace

void add_audit_commands(CLI::App& app, CliContext& /*context*/) {
    CLI::App* audit = app.add_subcommand(
        "audit", "the audit log of the user's configuration folder (not moved by --config-dir)");
    audit->require_subcommand(1);

    auto arguments = std::make_shared<ListArguments>();
    CLI::App* list = audit->add_subcommand("list", "recorded tool requests, newest first");
    list->add_option("--limit", arguments->limit, "at most this many rows")
        ->transform(fits_int64())
        ->check(not_negative())
        ->capture_default_str();
    list->add_option("--tool", arguments->tool, "only this tool");
    list->add_option("--success", arguments->success, "only successful (true) or failed (false)")
        ->check(CLI::IsMember({"true", "false"}));
    list->add_option("--since", arguments->since, "only rows stamped after this UTC timestamp");
    list->callback([arguments] { list_actions(*arguments); });

    audit->add_subcommand("stats", "number of actions, success rate and the most used tools")
        ->callback([] { print_json(existing_audit_logger().get_action_stats()); });
}

}  // namespace orva::cli
