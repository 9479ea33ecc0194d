/*
 * Keeps a user's tokens in files under one configuration folder and hands out the access token,
 * refreshing it over HTTP when its stored expiry has passed. Two sources are merged: a JSON file
 * (auth_path_), filled from a legacy file when it is missing, and three single-value session
 * files, whose members win. A refresh writes its result back to both. Tokens are not cached in the
 * object, so each call reads the files again.
 */
#include "orva_client_sdk/settings/auth.h"

#include <exception>
#include <stdexcept>

#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/cloud/cloud_contract.h"
#include "orva_core/http.h"
#include "orva_core/json_value.h"
#include "orva_core/optional_json_file.h"
#include "orva_core/path_forms.h"
#include "orva_core/private_file.h"
#include "orva_core/text_file.h"
#include "orva_core/timestamp.h"
#include "orva_core/unicode.h"

namespace orva {

namespace {

// The order matters: the first key with a set value wins, in stored data and in server replies
// alike.
const std::initializer_list<std::string_view> access_token_keys = {"access_token", "session_token",
                                                                   "token"};

// The error_code form does not throw for a path that cannot be examined; such a path counts as
// missing.
bool file_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

void require_object(const Json& data, const std::filesystem::path& path) {
    if (!data.is_object()) {
        throw std::runtime_error(paths::utf8(path) + " does not hold a JSON object");
    }
}

std::string remove_byte_order_marks(std::string text) {
    static const std::string bom = "\xEF\xBB\xBF";
    // The search goes on from the cut, so marks inside the text are removed as well as a leading
    // one.
    for (auto at = text.find(bom); at != std::string::npos; at = text.find(bom, at)) {
        text.erase(at, bom.size());
    }
    return text;
}

// `data` with every member of `top` laid over it.
Json overlay(Json data, const Json& top) {
    // The overlay is shallow: {"b": 3} over {"a": 1, "b": 2} gives {"a": 1, "b": 3}, and a nested
    // object is replaced whole.
    for (const auto& [key, value] : top.items()) {
        data[key] = value;
    }
    return data;
}

// An expiry equal to the current time counts as passed. The exceptions thrown here are caught in
// get_access_token, which then returns the token it has.
bool expiry_has_passed(const Json& expires_at, const Clock& clock) {
    const auto expiry = timestamp::parse_iso(expires_at.get<std::string>());
    if (!expiry || expiry->has_zone) {
        // A zone cannot be compared with the zone-less current time: keep the token.
        throw std::runtime_error("token expiry cannot be compared");
    }
    return expiry->time <= clock.now();
}

}  // namespace

ORVAAuth::ORVAAuth(std::filesystem::path dir, Clock clock)
    : config_dir_(std::move(dir)),
      auth_path_(config_dir_ / "auth_tokens.json"),
      session_token_path_(config_dir_ / "session.token"),
      session_refresh_path_(config_dir_ / "session.refresh"),
      session_email_path_(config_dir_ / "session.email"),
      legacy_paths_{config_dir_ / "summit_auth.json", config_dir_ / "auth.json",
                    config_dir_ / "token.json"},
      clock_(std::move(clock)) {}

// Marks go before the trim, so that blanks standing behind a leading mark are trimmed too.
std::string ORVAAuth::_clean_session_secret(const std::optional<std::string>& value) {
    return unicode::trim(remove_byte_order_marks(value.value_or("")));
}

// An existing auth_path_ ends the search even when it yields no value, so legacy files count only
// while it is missing. The first legacy object that can be saved is adopted, and later calls find
// it in auth_path_. What auth_path_ holds may be JSON of another kind, which is why callers use
// require_object.
Json ORVAAuth::_load_data() const {
    if (file_exists(auth_path_)) {
        return json_text::read_optional_file(auth_path_).value_or(Json::object());
    }
    for (const auto& legacy : legacy_paths_) {
        // Not an object, copied, it would block every later read: skipped as broken.
        const std::optional<Json> data = json_text::read_optional_object(legacy);
        if (!data) {
            continue;
        }
        try {
            // Data is returned only once it is stored; a failed copy moves on to the next legacy
            // file.
            _save_data(*data);
            return *data;
        } catch (const std::exception&) {
            continue;
        }
    }
    return Json::object();
}

void ORVAAuth::_save_data(const Json& data) const {
    std::filesystem::create_directories(config_dir_);
    private_file::write(auth_path_, text_file::to_platform_line_ends(json_text::file_text(data)));
}

// A read error in one file discards the values of all three, leaving the JSON file as the source.
// Empty values get no member, because in the overlay they would blank out the stored ones.
Json ORVAAuth::_load_session_token_data() const {
    std::string access, refresh, email;
    try {
        if (file_exists(session_token_path_)) {
            access = _clean_session_secret(text_file::read_text_strict(session_token_path_));
        }
        if (file_exists(session_refresh_path_)) {
            refresh = _clean_session_secret(text_file::read_text_strict(session_refresh_path_));
        }
        if (file_exists(session_email_path_)) {
            email = unicode::trim(text_file::read_text_strict(session_email_path_));
        }
    } catch (const std::exception&) {
        return Json::object();
    }
    Json session = Json::object();
    if (!access.empty()) {
        session["access_token"] = access;
    }
    if (!refresh.empty()) {
        session["refresh_token"] = refresh;
    }
    if (!email.empty()) {
        session["user_email"] = email;
    }
    return session;
}

// Writes only the values that are set; the file of a missing one stays as it was.
void ORVAAuth::_write_session_tokens(const Json& data) const {
    std::filesystem::create_directories(config_dir_);
    const auto access =
        _clean_session_secret(unicode::trim(json_value::first_set_text(data, access_token_keys)));
    const auto refresh =
        _clean_session_secret(unicode::trim(json_value::member_text(data, "refresh_token")));
    const auto email = unicode::trim(json_value::first_set_text(data, {"user_email", "email"}));
    if (!access.empty()) {
        private_file::write(session_token_path_, access);
    }
    if (!refresh.empty()) {
        private_file::write(session_refresh_path_, refresh);
    }
    if (!email.empty()) {
        private_file::write(session_email_path_, email);
    }
}

// The check comes first because overlay needs an object to write its members into.
Json ORVAAuth::merged_view(const Json& session) const {
    const Json data = _load_data();
    require_object(data, auth_path_);
    return overlay(data, session);
}

// Trades the refresh token for a new access token and stores the outcome. No refresh token, an
// HTTP error, a status other than 200, broken JSON or a reply without a token give nullopt; JSON
// that is not an object throws.
std::optional<std::string> ORVAAuth::_refresh_token() const {
    const Json merged = merged_view(_load_session_token_data());
    const auto refresh_token = json_value::member_text(merged, "refresh_token");
    if (refresh_token.empty()) {
        return std::nullopt;
    }
    auto base = json_value::member_text(merged, "server_url");
    if (base.empty()) {
        base = cloud::default_server_url;
    }
    http::Response response;
    try {
        response = http::post_json(http::strip_trailing_slashes(base) + cloud::refresh_path,
                                   Json{{"refresh_token", refresh_token}},
                                   {{"Content-Type", "application/json"}}, cloud::refresh_timeout,
                                   http::Body::secret);
    } catch (const http::HttpError&) {
        return std::nullopt;
    }
    if (response.status != 200) {
        return std::nullopt;
    }
    // A reply of another content type leaves this object empty and so ends at the new_token check.
    Json reply = Json::object();
    if (unicode::to_lower(response.header("content-type")).starts_with("application/json") &&
        !json_text::try_parse(response.body, reply)) {
        return std::nullopt;
    }
    require_object(reply, base + cloud::refresh_path);
    const auto new_token = json_value::first_set_text(reply, access_token_keys);
    if (new_token.empty()) {
        return std::nullopt;
    }
    // Members the reply lacks survive, while a new refresh token or expiry replaces the old one.
    // The token is also set under access_token, whatever its key was: after {"token": "T"} an old
    // access_token would otherwise still be found first.
    Json updated = overlay(merged, reply);
    updated["access_token"] = new_token;
    _save_data(updated);
    _write_session_tokens(updated);
    return new_token;
}

std::string ORVAAuth::get_access_token() const {
    const Json session = _load_session_token_data();
    const Json merged = merged_view(session);
    const auto token = json_value::first_set_text(merged, access_token_keys);
    // A token that begins with "local-" is treated like no token at all.
    if (token.empty() || token.starts_with("local-")) {
        return {};
    }
    // A token from the session files is returned as it is; token_expires_at is consulted only for
    // one from the JSON file.
    if (session.contains("access_token")) {
        return token;
    }
    const auto expires = merged.find("token_expires_at");
    if (expires == merged.end() || json_value::is_unset(*expires)) {
        return token;
    }
    try {
        if (!expires->is_string() || !expiry_has_passed(*expires, clock_)) {
            return token;
        }
        // A refresh that answers nullopt gives the empty text, which reads as not authenticated;
        // one that throws ends in the catch and keeps the old token.
        return _refresh_token().value_or("");
    } catch (const std::exception&) {
        return token;
    }
}

// More than a look at memory: an expired token can make this call send a refresh request and write
// files.
bool ORVAAuth::is_authenticated() const {
    return !get_access_token().empty();
}

// Bypasses merged_view and reads the JSON file alone, though _load_data may first fill that file
// from a legacy one.
std::string ORVAAuth::get_user_id() const {
    const Json data = _load_data();
    require_object(data, auth_path_);
    return json_value::member_text(data, "user_id");
}

std::string ORVAAuth::get_user_email() const {
    const Json data = _load_data();
    require_object(data, auth_path_);
    return json_value::member_text(data, "user_email");
}

// Stores nothing and sends nothing; the answer is a fixed refusal that repeats the arguments.
Json ORVAAuth::interactive_login(const std::string& email, const std::string& user_id) const {
    return Json{{"status", "disabled"},
                {"user_id", user_id},
                {"user_email", email},
                {"detail", "Local fake login is disabled; use /auth/login for production tokens."}};
}

Json ORVAAuth::logout() const {
    // The file is emptied, not deleted: were it missing, _load_data would adopt a legacy file
    // again.
    _save_data(Json::object());
    return Json{{"status", "ok"}};
}

std::string ORVAAuth::get_local_bridge_token() const {
    return json_value::member_text(local_bridge::read_token_file(config_dir_),
                                   "local_bridge_token");
}

}  // namespace orva
