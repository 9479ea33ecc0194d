/*
 * Hashes the bytes with SHA-256 and spells each result byte as two lowercase hex digits, so 0xAF
 * becomes "af".
 */
#include "orva_core/hash.h"

#include "crypto.h"

namespace orva::hash {

std::string sha256_hex(std::string_view data) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (unsigned char byte : crypto::sha256({data})) {
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
    return out;
}

}  // namespace orva::hash
