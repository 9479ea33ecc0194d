/*
 * Prints the sign-in state or the access token. Each callback builds its own token store when it
 * runs, after parsing has settled --config-dir.
 */
#include <stdexcept>

#include "cli/cli_context.h"
#include "orva_client_sdk/settings/auth.h"

namespace orva::cli {

void add_auth_commands(CLI::App& app, CliContext& context) {
    auto* auth = app.add_subcommand("auth", "the user's tokens");
    auth->require_subcommand(1);

    auth->add_subcommand("status", "print authenticated, user_id and user_email")
        ->callback([&context] {
            const ORVAAuth store(context.config_dir());
            Json status = Json::object();
            status["authenticated"] = store.is_authenticated();
            status["user_id"] = store.get_user_id();
            status["user_email"] = store.get_user_email();
            print_json(status);
        });

    auth->add_subcommand("token", "print the access token, refreshing it when expired")
        ->callback([&context] {
            const auto token = ORVAAuth(context.config_dir()).get_access_token();
            // An empty token means none could be had. Throwing keeps a script that captures the
            // output from taking a blank line for a token.
            if (token.empty()) {
                throw std::runtime_error("no usable access token");
            }
            print_text(token);
        });
}

}  // namespace orva::cli
