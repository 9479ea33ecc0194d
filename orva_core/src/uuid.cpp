/*
 * Makes UUID text either from random bytes (version 4) or from a SHA-1 over the URL namespace and
 * a name (version 5), which repeats for the same name. Both hand sixteen bytes to text_of.
 */
#include "orva_core/uuid.h"

#include <algorithm>
#include <array>

#include "crypto.h"

namespace orva::uuid {
namespace {

using Bytes = std::array<unsigned char, 16>;

// 6ba7b811-9dad-11d1-80b4-00c04fd430c8
constexpr Bytes url_namespace = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

std::string text_of(Bytes bytes, unsigned version) {
    // The version replaces the high half of byte 6: with version 4, 0xA7 becomes 0x47.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | (version << 4));
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string v4() {
    Bytes bytes;
    crypto::random_bytes(bytes);
    return text_of(bytes, 4);
}

std::string v5_url(std::string_view name) {
    // The namespace is hashed as raw bytes ahead of the name. The explicit length matters because
    // one of them is zero.
    const std::string_view space(reinterpret_cast<const char*>(url_namespace.data()),
                                 url_namespace.size());
    const crypto::Sha1 digest = crypto::sha1({space, name});
    Bytes bytes;
    // SHA-1 gives 20 bytes; the last four are dropped.
    std::copy(digest.begin(), digest.begin() + bytes.size(), bytes.begin());
    return text_of(bytes, 5);
}

}  // namespace orva::uuid
