/*
 * Builds the one-entry header list that carries a token to the cloud service.
 */
#include "cloud/bearer_headers.h"

#include "orva_client_sdk/cloud/cloud_contract.h"

namespace orva::cloud {

http::Headers bearer_headers(const std::string& token) {
    return {{authorization_header, bearer_prefix + token}};
}

}  // namespace orva::cloud
