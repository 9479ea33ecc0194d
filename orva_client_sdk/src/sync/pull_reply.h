#pragma once

// Reading the cloud service's reply to a pull.

#include <string>

#include "orva_core/json_text.h"

namespace orva::pull_reply {

// The remote events of a reply body. Throws std::runtime_error, naming the URL, when the body
// is not JSON, is JSON of another kind than an object (empty values count as no events), or
// holds an `events` value that is set but not a list.
Json remote_events(const std::string& body, const std::string& url);

}  // namespace orva::pull_reply
