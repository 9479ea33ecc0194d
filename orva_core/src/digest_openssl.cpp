// The helper library of the digests: OpenSSL's libcrypto behind digest_library.h.

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "digest_library.h"

namespace orva::crypto::library {
namespace {

// Failures come back as false, with no exception thrown here, and `out` is written only on
// success. The context frees itself on every return.
bool digest(Kind kind, const std::string_view* pieces, std::size_t count, unsigned char* out,
            std::size_t size) {
    using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
    const Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const EVP_MD* algorithm = kind == Kind::sha1 ? EVP_sha1() : EVP_sha256();
    // A context that could not be allocated is null and counts as a failed digest.
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), algorithm, nullptr) == 1;
    for (std::size_t i = 0; ok && i < count; ++i) {
        ok = EVP_DigestUpdate(ctx.get(), pieces[i].data(), pieces[i].size()) == 1;
    }
    // EVP_DigestFinal_ex is not told the size of `out`, so it writes into a buffer that fits any
    // digest. The lengths are compared before the copy: SHA-1 gives 20 bytes, so a `size` of 32
    // returns false.
    unsigned char result[EVP_MAX_MD_SIZE];
    unsigned int result_size = 0;
    if (!ok || EVP_DigestFinal_ex(ctx.get(), result, &result_size) != 1 || result_size != size) {
        return false;
    }
    std::copy(result, result + size, out);
    return true;
}

constexpr Functions openssl_functions{interface_version, digest};

}  // namespace
}  // namespace orva::crypto::library

const orva::crypto::library::Functions* orva_digest_openssl() {
    return &orva::crypto::library::openssl_functions;
}
