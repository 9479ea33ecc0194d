#pragma once

// The client for the AI service's two operations: a question, and a follow-up turn that
// carries the results of actions executed since the last answer.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orva_client_sdk/cloud/cloud_contract.h"
#include "orva_core/http.h"
#include "orva_core/json_text.h"

namespace orva {

struct AskOptions {
    std::optional<Json> pc_context;
    std::optional<std::string> conversation_id;
    int num_rounds = 3;
    std::optional<std::vector<int>> specialist_ids;
    std::chrono::milliseconds timeout = cloud::ask_timeout;
};

struct ContinueOptions {
    std::string original_query;
    std::optional<std::string> previous_answer;
    Json execution_results = Json::array();
    int iteration = 1;
    std::optional<Json> pc_context;
    std::optional<std::string> conversation_id;
    std::chrono::milliseconds timeout = cloud::ask_timeout;
};

class SummitHttpClient {
public:
    using TokenGetter = std::function<std::string()>;

    // `server_url` loses its trailing "/" characters. The getter is called for every request.
    SummitHttpClient(std::string server_url, TokenGetter token_getter);

    // Each returns the reply record: the reply's JSON object with `_http_status` set, or
    // {"detail": body text, "_http_status": status} when the body is not JSON. Throws
    // http::HttpError on a transport failure and std::runtime_error when the body is JSON
    // but not an object. HTTP error statuses are returned, not thrown.
    Json ask(const std::string& text, const AskOptions& options = {}) const;
    Json continue_turn(const ContinueOptions& options) const;

    const std::string& server_url() const { return server_url_; }

private:
    // The "Authorization" header, "Bearer " and the current token (nothing after it when
    // there is none). A failure of the getter reaches the caller.
    http::Headers _headers() const;
    Json post(const char* path, const Json& body, std::chrono::milliseconds timeout) const;

    std::string server_url_;
    TokenGetter _token_getter;
};

}  // namespace orva
