#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/progress.h"
#include "orva_client_sdk/settings/paths.h"
#include "orva_core/json_text.h"

namespace orva {
class ORVAAuth;
class ORVAClientSDK;
}  // namespace orva

namespace orva::cli {

// What every command may need from the global options.
struct CliContext {
    std::string config_dir_option;  // --config-dir, empty when not given
    bool quiet = false;             // --quiet: no progress lines

    // The explicit configuration path, when --config-dir was given.
    std::optional<std::filesystem::path> explicit_config_dir() const;

    // This process's paths (resolve_paths on --config-dir), resolved at the first call.
    const Paths& paths() const;

    // The configuration directory as the facade resolves it, created when missing.
    std::filesystem::path config_dir() const;

    // Why config_dir() is that folder, in a few words ("given by --config-dir", ...).
    std::string config_dir_reason() const;

    // A progress line for `what` ("pushing sync events") while the result lives: shown on
    // standard error when it is a terminal and --quiet was not given.
    Progress progress(std::string what) const;

    // The Local Bridge URL from sdk_config.json (created when missing, from
    // ORVA_LOCAL_BRIDGE_URL when that is set), as the facade gives it to its managers.
    std::string local_bridge_url() const;

    // The token store of the configuration directory, shared by the managers.
    std::shared_ptr<const ORVAAuth> auth() const;

    // The SDK facade on the configuration directory, built at the first call, as the editor
    // builds its own: the commands take its members where it offers them. Its failure (the
    // directory, the readiness run, the settings) reaches the command.
    ORVAClientSDK& sdk() const;

private:
    mutable std::optional<Paths> paths_;
    mutable std::shared_ptr<ORVAClientSDK> sdk_;
};

// Results on standard output: a map or a list in the JSON file form, a text as it is, each
// followed by one line break.
void print_json(const Json& value);
void print_text(const std::string& text);

// A result record on standard output, as print_json. When the record reports a failure
// (`status` "error", `success` false, or an HTTP status of 400 or more in `_http_status`) the
// command then ends with exit code 1 (RecordFailure), naming the record's error on standard
// error, then `note` on a line of its own when it is not empty.
void print_record(const Json& record, const std::string& note = {});

// Ends a command whose result has been printed and reports a failure: exit code 1, and the
// text on standard error.
class RecordFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a JSON argument. A text that is not JSON is a wrong call (exit 2), named by `what`.
Json parse_json_argument(const std::string& text, const std::string& what);

// The same for an argument that must be a JSON object.
Json parse_json_object_argument(const std::string& text, const std::string& what);

// Takes whole numbers in decimal only ("010" is ten; "0x10" and "1e3" are refused) and refuses
// one that does not fit a 64-bit integer, as wrong calls; CLI11 would read a leading zero as
// octal and store the nearest limit instead. Give it with transform(), so that CLI11 converts
// the decimal form it hands on.
const CLI::Validator& fits_int64();

// Refuses a negative number with a short message (CLI11's own range check prints the whole
// range of a double). Put after fits_int64.
const CLI::Validator& not_negative();

// Each command group adds its subcommands to the application.
void add_config_commands(CLI::App& app, CliContext& context);
void add_auth_commands(CLI::App& app, CliContext& context);
void add_ask_command(CLI::App& app, CliContext& context);
void add_workflows_commands(CLI::App& app, CliContext& context);
void add_db_commands(CLI::App& app, CliContext& context);
void add_identity_command(CLI::App& app, CliContext& context);
void add_projects_commands(CLI::App& app, CliContext& context);
void add_conversations_commands(CLI::App& app, CliContext& context);
void add_policy_commands(CLI::App& app, CliContext& context);
void add_audit_commands(CLI::App& app, CliContext& context);
void add_context_commands(CLI::App& app, CliContext& context);
void add_bridge_commands(CLI::App& app, CliContext& context);
void add_tools_commands(CLI::App& app, CliContext& context);
void add_modules_commands(CLI::App& app, CliContext& context);
void add_sync_commands(CLI::App& app, CliContext& context);
void add_vault_commands(CLI::App& app, CliContext& context);
void add_vault_cleanup_commands(CLI::App& vault, CliContext& context);
void add_sync_commands(CLI::App& app, CliContext& context);

// The commands that describe the command tree; they see every command added before or after.
void add_help_command(CLI::App& app);
void add_completion_command(CLI::App& app);
void add_man_page_command(CLI::App& app);

}  // namespace orva::cli
