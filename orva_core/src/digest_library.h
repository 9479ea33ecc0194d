#pragma once

// The digests on POSIX systems: OpenSSL's libcrypto, reached through a table of functions in
// a helper library (digest_openssl.cpp) that the first digest loads, so that a program run
// that computes none starts without libcrypto (about a millisecond of every start).

#include <cstddef>
#include <string_view>

namespace orva::crypto::library {

// Raised whenever the table changes, so that a helper library of another build is refused.
inline constexpr int interface_version = 1;

enum class Kind { sha1, sha256 };

struct Functions {
    int version;
    // Writes the digest of `count` pieces, one after the other, into `out` of `size` bytes;
    // false when the digest failed or is not `size` bytes long.
    bool (*digest)(Kind kind, const std::string_view* pieces, std::size_t count, unsigned char* out,
                   std::size_t size);
};

}  // namespace orva::crypto::library

// The table of the OpenSSL digests, the helper library's one entry point.
extern "C" const orva::crypto::library::Functions* orva_digest_openssl();
