/*
 * Turns unusable cloud replies into exceptions: require_accepted throws its own, while
 * not_an_object only builds the error and leaves the throw to its caller.
 */
#include "cloud/cloud_reply.h"

namespace orva::cloud_reply {

void require_accepted(const http::Response& reply, const std::string& url) {
    if (reply.status >= 400) {
        throw http::HttpError("HTTP POST " + url + " answered with status " +
                              std::to_string(reply.status));
    }
}

std::runtime_error not_an_object(const std::string& url) {
    return std::runtime_error("the reply of " + url + " is JSON but not an object");
}

}  // namespace orva::cloud_reply
