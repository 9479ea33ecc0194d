#pragma once

// Reading the cloud service's replies as its clients (the sync engine, the AI client) rely on
// them, with the error texts they share.

#include <stdexcept>
#include <string>

#include "orva_core/http.h"

namespace orva::cloud_reply {

// Throws http::HttpError naming the URL and status when the reply to a POST of `url` has a
// status of 400 or above: below that the service accepted the request.
void require_accepted(const http::Response& reply, const std::string& url);

// The error for a reply of `url` whose body is JSON of another kind than an object.
std::runtime_error not_an_object(const std::string& url);

}  // namespace orva::cloud_reply
