// The Local Bridge's replies as the tool runner and the managers read them: any status and
// body give an object or std::runtime_error (HttpStatusError from 400 on), and the parts of
// an accepted reply that the runner keeps (the success flag, `result` as the audit row's
// output, the whole reply as the tool_results column, both cut to their limits) and the
// managers' lists are read without throwing.
//
// Input: the status as decimal text NUL the body

#include <cstdint>
#include <string>

#include "bridge/bridge_reply.h"
#include "orva_client_sdk/tools/tool_manager.h"
#include "orva_core/json_value.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;
using orva::Json;

namespace {

long status_of(std::string_view text) {
    long status = 0;
    for (const char c : text.substr(0, 3)) {
        status = c >= '0' && c <= '9' ? status * 10 + (c - '0') : status;
    }
    return status;
}

void read_as_the_runner_does(const Json& reply) {
    (void)orva::json_value::is_unset(reply.value("success", Json()));
    const auto result = reply.find("result");
    const std::string output =
        result == reply.end() ? std::string() : orva::json_value::text_form(*result);
    const std::string audited =
        orva::unicode::cut(output, orva::ToolManager::AUDIT_OUTPUT_MAX_CHARS);
    const std::string stored = orva::unicode::cut(orva::json_text::column_text(reply),
                                                  orva::ToolManager::RESULT_JSON_MAX_CHARS);
    fuzz::require(orva::text_file::is_valid_utf8(audited) && orva::text_file::is_valid_utf8(stored),
                  "what the runner records is UTF-8");
    for (const char* list : {"tools", "modules"}) {
        (void)orva::json_value::member(reply, list);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::split_parts(fuzz::text_of(data, size), 2);
    orva::http::Response response;
    response.status = status_of(parts[0]);
    response.body = std::string(parts[1]);
    Json reply;
    try {
        reply = orva::bridge_reply::object_body(response, "POST", "http://127.0.0.1:9/tool/run");
    } catch (const orva::bridge_reply::HttpStatusError& e) {
        fuzz::require(response.status >= 400 && e.status() == response.status,
                      "a status error names a status of 400 or above");
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    fuzz::require(response.status < 400 && reply.is_object(), "an accepted reply is an object");
    read_as_the_runner_does(reply);
    return 0;
}
