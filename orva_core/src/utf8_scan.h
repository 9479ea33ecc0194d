#pragma once

// The one UTF-8 scanner behind text_file and unicode, so that both count and replace invalid
// bytes the same way.

#include <cstddef>
#include <string>
#include <string_view>

namespace orva::utf8 {

inline constexpr char32_t replacement = 0xFFFD;

// Reads the sequence that starts at `pos` and moves `pos` past it. A well-formed sequence
// gives its code point; otherwise the result is U+FFFD and `pos` moves past the maximal
// subpart (the longest prefix of a well-formed sequence, at least one byte), as Unicode
// recommends, and `valid` is false. `pos` must be before the end.
inline char32_t next(std::string_view s, std::size_t& pos, bool& valid) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    valid = true;
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) {
            lo = 0xA0;  // overlong
        } else if (lead == 0xED) {
            hi = 0x9F;  // surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) {
            lo = 0x90;  // overlong
        } else if (lead == 0xF4) {
            hi = 0x8F;  // above U+10FFFF
        }
    } else {
        ++pos;
        valid = false;
        return replacement;
    }
    std::size_t i = pos + 1;
    for (std::size_t k = 0; k < need; ++k, ++i) {
        if (i >= s.size() || byte(i) < lo || byte(i) > hi) {
            pos = i;
            valid = false;
            return replacement;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    pos = i;
    return cp;
}

inline char32_t next(std::string_view s, std::size_t& pos) {
    bool valid = true;
    return next(s, pos, valid);
}

// Appends the UTF-8 form of `c`; a surrogate or a value past U+10FFFF is written as U+FFFD.
inline void append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace orva::utf8
