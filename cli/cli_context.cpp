/*
 * Resolves the folders and shared objects that commands work on, prints their results and checks
 * their JSON and number arguments. The paths and the SDK facade are built at first use and kept in
 * the context, so the options must be parsed before a command asks for either. Results go to
 * standard output first; a reported failure is thrown only afterwards. For numbers, fits_int64
 * brings the text to plain decimal form and not_negative then judges its sign.
 */
#include "cli/cli_context.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <system_error>

#include "orva_client_sdk/client_sdk.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/settings/config_dir.h"
#include "orva_client_sdk/settings/sdk_config.h"
#include "orva_core/config_folder.h"
#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"
#include "orva_core/terminal.h"

namespace orva::cli {

std::optional<std::filesystem::path> CliContext::explicit_config_dir() const {
    if (config_dir_option.empty()) {
        return std::nullopt;
    }
    return paths::from_utf8(config_dir_option);
}

const Paths& CliContext::paths() const {
    if (!paths_) {
        // Later calls reuse this result, even if config_dir_option has changed since.
        paths_ = resolve_paths(explicit_config_dir());
    }
    return *paths_;
}

std::filesystem::path CliContext::config_dir() const {
    return create_folder(paths().config_dir);
}

std::string CliContext::config_dir_reason() const {
    if (explicit_config_dir()) {
        return "given by --config-dir";
    }
    return config_folder_reason(user_config_folder().source);
}

Progress CliContext::progress(std::string what) const {
    return Progress(!quiet && standard_error_is_terminal(), std::move(what));
}

std::string CliContext::local_bridge_url() const {
    return sdk_config::local_bridge_url(sdk_config::load(config_dir()));
}

std::shared_ptr<const ORVAAuth> CliContext::auth() const {
    return std::make_shared<const ORVAAuth>(config_dir());
}

ORVAClientSDK& CliContext::sdk() const {
    if (!sdk_) {
        // When the constructor throws, sdk_ stays empty and the next call tries again.
        sdk_ = std::make_shared<ORVAClientSDK>(paths());
    }
    return *sdk_;
}

void print_json(const Json& value) {
    // Straight to the stream: a large record (a vault's graph) is never held as one text.
    json_text::write_file_text(std::cout, value);
    std::cout << '\n';
}

void print_text(const std::string& text) {
    std::cout << text << '\n';
}

namespace {

// The failure that `record` reports, when it reports one.
std::optional<std::string> reported_failure(const Json& record) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    const auto status = record.find("status");
    const auto success = record.find("success");
    const auto http_status = record.find("_http_status");
    // One mark is enough. An integer `_http_status` of 404 counts as a failure, while 200 or the
    // text "404" does not.
    const bool failed = (status != record.end() && *status == "error") ||
                        (success != record.end() && *success == false) ||
                        (http_status != record.end() && http_status->is_number_integer() &&
                         http_status->get<std::int64_t>() >= 400);
    if (!failed) {
        return std::nullopt;
    }
    // The first key with a value that is not null wins: {"error": null, "message": "no route"}
    // gives "no route".
    for (const char* key : {"error", "message", "detail"}) {
        const auto text = record.find(key);
        if (text != record.end() && !text->is_null()) {
            return json_value::text_form(*text);
        }
    }
    return std::string("the result reports a failure");
}

}  // namespace

void print_record(const Json& record, const std::string& note) {
    print_json(record);
    if (std::optional<std::string> failure = reported_failure(record)) {
        // The exception text becomes two lines when there is a note, the second with its own
        // "orva: " prefix.
        throw RecordFailure(note.empty() ? *failure : *failure + "\norva: " + note);
    }
}

Json parse_json_argument(const std::string& text, const std::string& what) {
    Json value;
    if (!json_text::try_parse(text, value)) {
        // Thrown from a command's callback, CLI11's own errors end the call as a wrong one.
        throw CLI::ValidationError(what + " is not valid JSON: " + text);
    }
    return value;
}

Json parse_json_object_argument(const std::string& text, const std::string& what) {
    Json value = parse_json_argument(text, what);
    // Valid JSON such as [1] or 3 passes the parse above and is refused here.
    if (!value.is_object()) {
        throw CLI::ValidationError(what + " must be a JSON object: " + text);
    }
    return value;
}

namespace {

// "[+-]digits" with the leading zeros of the digits taken off ("007" is 7, never octal), or
// nothing when `text` is no such number.
std::optional<std::string> plain_decimal(const std::string& text) {
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::string digits = text.substr(sign);
    // A lone sign leaves no digits and is refused, as are "1e3", "0x10" and a second sign.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // At least one digit is kept. For "-007" the first nonzero digit is at 2, giving "-7"; for
    // "000" the search finds nothing, so the minimum falls to the last index, 2, giving "0".
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    return text.substr(0, sign) + digits.substr(first);
}

}  // namespace

const CLI::Validator& fits_int64() {
    // Built once and kept until the program ends, so the returned reference stays valid.
    static const CLI::Validator validator(
        [](std::string& text) -> std::string {
            // CLI11 would read "010" as octal and "0x10" as hexadecimal: numbers are decimal
            // here, and the text CLI11 converts is handed on without its leading zeros.
            const std::optional<std::string> decimal = plain_decimal(text);
            if (!decimal) {
                return "value " + text + " is not a whole decimal number";
            }
            std::int64_t value = 0;
            const char* end = decimal->data() + decimal->size();
            // std::from_chars takes a leading minus but no plus, so a plus is stepped over.
            const char* start = decimal->data() + (decimal->front() == '+' ? 1 : 0);
            // Only the error code matters: plain_decimal has left nothing but digits after the
            // sign, so no unread rest can remain. 9223372036854775808, one above the largest
            // value, fails here.
            if (std::from_chars(start, end, value).ec != std::errc()) {
                return "value " + text + " does not fit a 64-bit integer";
            }
            // Replaced only once both checks have passed, so the messages above quote the text as
            // it was typed.
            text = *decimal;
            return {};
        },
        "INT64");
    return validator;
}

const CLI::Validator& not_negative() {
    static const CLI::Validator validator(
        [](std::string& text) -> std::string {
            // A minus counts only with a nonzero digit after it: "-5" is refused, "-0" passes as
            // zero. The empty string tells CLI11 that the value is accepted.
            return text.starts_with('-') && text.find_first_not_of("-0") != std::string::npos
                       ? "value " + text + " is negative"
                       : std::string();
        },
        "NONNEGATIVE");
    return validator;
}

}  // namespace orva::cli
