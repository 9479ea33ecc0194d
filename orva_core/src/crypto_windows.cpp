/*
 * Computes SHA-256 and SHA-1 digests and fills buffers with random bytes through BCrypt. Both
 * digests run through one template that takes the algorithm and the digest's size, and turns a
 * failure at any step into an exception once its handles are released. The calls share no state.
 */
#include "crypto.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace orva::crypto {
namespace {

// Warnings and errors have the top bit set and so are negative; informational codes count as
// success.
bool succeeded(NTSTATUS status) {
    return status >= 0;
}

// The provider is opened per digest: the digests here are few and short.
template <std::size_t N>
std::array<unsigned char, N> digest(LPCWSTR algorithm_id, const char* name,
                                    std::initializer_list<std::string_view> pieces) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    // The first failure leaves `ok` false, which skips the later hashing steps but not the
    // clean-up; `hash` stays null when the provider did not open.
    bool ok = succeeded(BCryptOpenAlgorithmProvider(&algorithm, algorithm_id, nullptr, 0)) &&
              succeeded(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    for (std::string_view piece : pieces) {
        for (std::size_t done = 0; ok && done < piece.size();) {
            // BCryptHashData takes at most a ULONG of bytes a call.
            const ULONG part =
                static_cast<ULONG>(std::min<std::size_t>(piece.size() - done, 1u << 30));
            auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data() + done));
            ok = succeeded(BCryptHashData(hash, bytes, part, 0));
            done += part;
        }
    }
    std::array<unsigned char, N> result{};
    // BCrypt demands a buffer of exactly the digest's length, so an N that does not fit the
    // algorithm fails here.
    ok = ok && succeeded(BCryptFinishHash(hash, result.data(), static_cast<ULONG>(N), 0));
    // The hash is destroyed before the provider it was made from, and both before the throw below.
    if (hash != nullptr) {
        BCryptDestroyHash(hash);
    }
    if (algorithm != nullptr) {
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    if (!ok) {
        throw std::runtime_error(std::string(name) + " digest failed");
    }
    return result;
}

}  // namespace

Sha256 sha256(std::initializer_list<std::string_view> pieces) {
    return digest<32>(BCRYPT_SHA256_ALGORITHM, "SHA-256", pieces);
}

Sha1 sha1(std::initializer_list<std::string_view> pieces) {
    return digest<20>(BCRYPT_SHA1_ALGORITHM, "SHA-1", pieces);
}

void random_bytes(std::span<unsigned char> out) {
    for (std::size_t done = 0; done < out.size();) {
        const ULONG part = static_cast<ULONG>(std::min<std::size_t>(out.size() - done, 1u << 30));
        // A null algorithm handle is allowed only together with this flag. An empty `out` never
        // gets here and succeeds.
        if (!succeeded(BCryptGenRandom(nullptr, out.data() + done, part,
                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            throw std::runtime_error("the secure random source gave no bytes");
        }
        done += part;
    }
}

}  // namespace orva::crypto
