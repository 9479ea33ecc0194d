#include "crypto.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "digest_library.h"
#include "helper_library_posix.h"
#include "orva_core/path_forms.h"

namespace orva::crypto {
namespace {

constexpr char helper_name[] = "liborva_digest.so";
constexpr char entry_point[] = "orva_digest_openssl";

const library::Functions& load() {
    using Entry = const library::Functions* (*)();
    const library::Functions* functions =
        reinterpret_cast<Entry>(helper_library::load_entry(helper_name, entry_point))();
    if (functions == nullptr || functions->version != library::interface_version) {
        throw std::runtime_error("the digests' library " +
                                 paths::utf8(helper_library::path_of(helper_name)) +
                                 " is of another build");
    }
    return *functions;
}

const library::Functions& functions() {
    // A failed load throws out of the initialisation, so the next digest tries again.
    static const library::Functions& loaded = load();
    return loaded;
}

template <std::size_t N>
std::array<unsigned char, N> digest(library::Kind kind, const char* name,
                                    std::initializer_list<std::string_view> pieces) {
    std::array<unsigned char, N> result;
    if (!functions().digest(kind, pieces.begin(), pieces.size(), result.data(), N)) {
        throw std::runtime_error(std::string(name) + " digest failed");
    }
    return result;
}

}  // namespace

Sha256 sha256(std::initializer_list<std::string_view> pieces) {
    return digest<32>(library::Kind::sha256, "SHA-256", pieces);
}

Sha1 sha1(std::initializer_list<std::string_view> pieces) {
    return digest<20>(library::Kind::sha1, "SHA-1", pieces);
}

// The system's own source (getrandom on Linux), not OpenSSL's generator: a command asks for a
// few bytes once or twice, and OpenSSL's first call reads its configuration and seeds its
// generator from the same source, about 2 ms of every such command's start.
void random_bytes(std::span<unsigned char> out) {
    constexpr std::size_t most_per_call = 256;  // getentropy's limit
    for (std::size_t done = 0; done < out.size();) {
        const std::size_t piece = std::min(most_per_call, out.size() - done);
        if (::getentropy(out.data() + done, piece) != 0) {
            throw std::runtime_error(std::string("the secure random source gave no bytes: ") +
                                     std::strerror(errno));
        }
        done += piece;
    }
}

}  // namespace orva::crypto
