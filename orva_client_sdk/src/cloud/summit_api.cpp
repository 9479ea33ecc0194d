/*
 * Sends questions and follow-up turns to the cloud service and returns each reply as a JSON
 * object. Both public calls build a body and hand it to post, which adds the server URL and the
 * bearer headers; reply_record then turns the response into the returned record. The status is not
 * judged here but travels in the record as _http_status, where callers can tell a refusal from an
 * answer.
 */
#include "orva_client_sdk/cloud/summit_api.h"

#include "cloud/bearer_headers.h"
#include "cloud/cloud_reply.h"
#include "orva_core/text_file.h"

namespace orva {

namespace {

// Absent, null, {} and [] all become {}, so pc_context is present in every request.
Json context_or_empty(const std::optional<Json>& pc_context) {
    if (!pc_context || pc_context->is_null() || pc_context->empty()) {
        return Json::object();
    }
    return *pc_context;
}

Json reply_record(const http::Response& response, const std::string& url) {
    Json record;
    if (!json_text::try_parse(response.body, record)) {
        // The body as text: a stray invalid byte must not make the record unwritable later.
        record = Json{{"detail", text_file::decode_lossy(response.body)}};
    }
    // JSON such as [1] has no place for the status member; the text fallback above is already an
    // object.
    if (!record.is_object()) {
        throw cloud_reply::not_an_object(url);
    }
    // Set last, so it replaces a member of that name sent by the service.
    record["_http_status"] = response.status;
    return record;
}

}  // namespace

SummitHttpClient::SummitHttpClient(std::string url, TokenGetter token_getter)
    : server_url_(http::strip_trailing_slashes(std::move(url))),
      _token_getter(std::move(token_getter)) {}

http::Headers SummitHttpClient::_headers() const {
    // The getter is asked for every request, so a token renewed between two calls is picked up.
    return cloud::bearer_headers(_token_getter ? _token_getter() : std::string());
}

Json SummitHttpClient::ask(const std::string& text, const AskOptions& options) const {
    Json body = Json::object();
    body["text"] = text;
    body["num_rounds"] = options.num_rounds;
    body["pc_context"] = context_or_empty(options.pc_context);
    // Members that were not given are left out; empty values are sent as they are.
    if (options.conversation_id) {
        body["conversation_id"] = *options.conversation_id;
    }
    if (options.specialist_ids) {
        body["specialist_ids"] = *options.specialist_ids;
    }
    return post(cloud::ask_path, body, options.timeout);
}

Json SummitHttpClient::continue_turn(const ContinueOptions& options) const {
    Json body = Json::object();
    body["original_query"] = options.original_query;
    body["previous_answer"] = options.previous_answer.value_or("");
    body["execution_results"] = options.execution_results;
    body["iteration"] = options.iteration;
    body["pc_context"] = context_or_empty(options.pc_context);
    // Unlike in ask, a missing conversation id is sent as null, not left out.
    body["conversation_id"] =
        options.conversation_id ? Json(*options.conversation_id) : Json(nullptr);
    return post(cloud::continue_path, body, options.timeout);
}

Json SummitHttpClient::post(const char* path, const Json& body,
                            std::chrono::milliseconds timeout) const {
    const std::string url = server_url_ + path;
    return reply_record(http::post_json(url, body, _headers(), timeout), url);
}

}  // namespace orva
