// The POSIX side of reaching the HTTP transport: the helper library that holds libcurl is
// loaded at the first request, from the programs' own helper folder, so that every command
// that makes no request starts without libcurl's libraries.

#include <dlfcn.h>

#include <string>

#include "http_transport.h"
#include "orva_core/executable_path.h"
#include "orva_core/path_forms.h"
#include "quillbox_build/build_info.h"

namespace orva::http::transport {

namespace {

constexpr char helper_name[] = "liborva_http.so";
constexpr char entry_point[] = "orva_http_curl_transport";

std::filesystem::path helper_path() {
    const std::filesystem::path program = executable_path();
    if (program.empty()) {
        return helper_name;  // then the loader's own search
    }
    return (program.parent_path() / quillbox_build::HELPER_DIR_FROM_PROGRAMS / helper_name)
        .lexically_normal();
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw HttpError("the HTTP transport " + paths::utf8(path) + " could not be loaded: " + reason);
}

const Functions& load() {
    const std::filesystem::path path = helper_path();
    // Kept loaded for the rest of the process; its functions are called until exit.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        fail(path, reason != nullptr ? reason : "unknown reason");
    }
    using Entry = const Functions* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, entry_point));
    const Functions* functions = entry != nullptr ? entry() : nullptr;
    if (functions == nullptr) {
        fail(path, std::string("it has no ") + entry_point);
    }
    if (functions->version != interface_version) {
        fail(path, "it is of another build (interface " + std::to_string(functions->version) +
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
