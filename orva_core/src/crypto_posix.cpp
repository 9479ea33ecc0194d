#include "crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

namespace orva::crypto {
namespace {

template <std::size_t N>
std::array<unsigned char, N> digest(const EVP_MD* kind, const char* name,
                                    std::initializer_list<std::string_view> pieces) {
    using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
    const Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), kind, nullptr) == 1;
    for (std::string_view piece : pieces) {
        ok = ok && EVP_DigestUpdate(ctx.get(), piece.data(), piece.size()) == 1;
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!ok || EVP_DigestFinal_ex(ctx.get(), out, &size) != 1 || size != N) {
        throw std::runtime_error(std::string(name) + " digest failed");
    }
    std::array<unsigned char, N> result;
    std::copy(out, out + N, result.begin());
    return result;
}

}  // namespace

Sha256 sha256(std::initializer_list<std::string_view> pieces) {
    return digest<32>(EVP_sha256(), "SHA-256", pieces);
}

Sha1 sha1(std::initializer_list<std::string_view> pieces) {
    return digest<20>(EVP_sha1(), "SHA-1", pieces);
}

void random_bytes(std::span<unsigned char> out) {
    if (out.size() > INT_MAX || RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
        throw std::runtime_error("the secure random source gave no bytes");
    }
}

}  // namespace orva::crypto
