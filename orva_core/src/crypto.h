#pragma once

// The system's cryptographic services that the ids and digests rest on: on POSIX systems
// OpenSSL's libcrypto for the digests (loaded at the first, digest_library.h) and the system's
// getentropy for random bytes, on Windows BCrypt for both (crypto_posix.cpp,
// crypto_windows.cpp).

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace orva::crypto {

using Sha256 = std::array<unsigned char, 32>;
using Sha1 = std::array<unsigned char, 20>;

// The SHA-256 digest of the pieces one after the other. Throws std::runtime_error on failure.
Sha256 sha256(std::initializer_list<std::string_view> pieces);

// The SHA-1 digest of the pieces one after the other. Throws std::runtime_error on failure.
Sha1 sha1(std::initializer_list<std::string_view> pieces);

// Fills `out` from the system's secure random source. Throws std::runtime_error on failure.
void random_bytes(std::span<unsigned char> out);

}  // namespace orva::crypto
