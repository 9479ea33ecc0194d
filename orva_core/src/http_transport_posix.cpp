// The POSIX side of reaching the HTTP transport: the helper library that holds libcurl is
// loaded at the first request, from the programs' own helper folder, so that every command
// that makes no request starts without libcurl's libraries.

#include <stdexcept>
#include <string>

#include "helper_library_posix.h"
#include "http_transport.h"
#include "orva_core/path_forms.h"

namespace orva::http::transport {

namespace {

constexpr char helper_name[] = "liborva_http.so";
constexpr char entry_point[] = "orva_http_curl_transport";

[[noreturn]] void fail(const std::string& reason) {
    throw HttpError("the HTTP transport " + paths::utf8(helper_library::path_of(helper_name)) +
                    " could not be loaded: " + reason);
}

const Functions& load() {
    void* entry = nullptr;
    try {
        entry = helper_library::load_entry(helper_name, entry_point);
    } catch (const std::runtime_error& e) {
        throw HttpError(std::string("the HTTP transport ") + e.what());
    }
    using Entry = const Functions* (*)();
    const Functions* functions = reinterpret_cast<Entry>(entry)();
    if (functions == nullptr) {
        fail(std::string("it has no ") + entry_point);
    }
    if (functions->version != interface_version) {
        fail("it is of another build (interface " + std::to_string(functions->version) +
             ", this program needs " + std::to_string(interface_version) + ")");
    }
    return *functions;
}

}  // namespace

const Functions& functions() {
    // A failed load throws out of the initialisation, so the next request tries again.
    static const Functions& loaded = load();
    return loaded;
}

}  // namespace orva::http::transport
