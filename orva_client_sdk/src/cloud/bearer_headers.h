#pragma once

// The header by which every request to the cloud service says whose it is.

#include <string>

#include "orva_core/http.h"

namespace orva::cloud {

// The "Authorization" header: "Bearer " and `token`, with nothing after it when `token` is
// empty (the service answers such a request with its own refusal).
http::Headers bearer_headers(const std::string& token);

}  // namespace orva::cloud
