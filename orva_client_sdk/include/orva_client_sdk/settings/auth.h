#pragma once

// The user's tokens for the cloud service and the Local Bridge. Nothing is kept in memory:
// every call reads the token files again, so a login or a refresh made by another
// application of the suite counts at once.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "orva_core/clock.h"
#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth {
public:
    // Touches no file. Whether a stored expiry has passed is judged by `clock`.
    explicit ORVAAuth(std::filesystem::path config_dir, Clock clock = Clock::system());

    // The access token, refreshed when its stored expiry has passed; the empty text when no
    // usable token exists. Throws when the token data is JSON but not an object.
    std::string get_access_token() const;

    bool is_authenticated() const;

    // The token data's `user_id` / `user_email` as text, or the empty text. Throw as
    // get_access_token does.
    std::string get_user_id() const;
    std::string get_user_email() const;

    // Interactive login is not available here: sends and writes nothing.
    Json interactive_login(const std::string& email = "user@localhost",
                           const std::string& user_id = "local-user") const;

    // Replaces auth_tokens.json with an empty object. Throws when it cannot be written.
    Json logout() const;

    // The Local Bridge's token from its token file, or the empty text. Never throws.
    std::string get_local_bridge_token() const;

    const std::filesystem::path& config_dir() const { return config_dir_; }

private:
    // A session value as the suite stores it: every U+FEFF removed, white space trimmed.
    static std::string _clean_session_secret(const std::optional<std::string>& value);

    Json _load_data() const;
    void _save_data(const Json& data) const;
    Json _load_session_token_data() const;
    void _write_session_tokens(const Json& data) const;
    // The new access token, or std::nullopt when the refresh gives none. Throws when the
    // reply is JSON but not an object, or a write fails.
    std::optional<std::string> _refresh_token() const;

    // The token data with the session's values laid over it.
    Json merged_view(const Json& session) const;

    std::filesystem::path config_dir_;
    std::filesystem::path auth_path_;
    std::filesystem::path session_token_path_;
    std::filesystem::path session_refresh_path_;
    std::filesystem::path session_email_path_;
    std::vector<std::filesystem::path> legacy_paths_;
    Clock clock_;
};

}  // namespace orva
