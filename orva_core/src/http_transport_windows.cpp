// The Windows side of reaching the HTTP transport: libcurl is linked into the program (over
// Schannel it brings no libraries of its own), so the table is at hand.

#include "http_transport.h"

namespace orva::http::transport {

const Functions& functions() {
    return *orva_http_curl_transport();
}

}  // namespace orva::http::transport
