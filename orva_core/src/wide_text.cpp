/*
 * Converts between UTF-8 and UTF-16 or wchar_t text. The templates serve both char16_t and a
 * two-byte wchar_t, while a wider wchar_t holds one code point per element. Malformed input turns
 * into U+FFFD in either direction instead of failing.
 */
#include "orva_core/wide_text.h"

#include "utf8_scan.h"

namespace orva::wide_text {

namespace {

bool is_high_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

template <typename Unit>
void append_utf16(std::basic_string<Unit>& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<Unit>(cp);
    } else {
        // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
        cp -= 0x10000;
        out += static_cast<Unit>(0xD800 + (cp >> 10));
        out += static_cast<Unit>(0xDC00 + (cp & 0x3FF));
    }
}

template <typename Unit>
std::string utf16_to_utf8(std::basic_string_view<Unit> text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through char16_t keeps a signed Unit from being sign-extended past the surrogate
        // ranges.
        const char32_t unit = static_cast<char16_t>(text[i]);
        if (is_high_surrogate(unit) && i + 1 < text.size() &&
            is_low_surrogate(static_cast<char16_t>(text[i + 1]))) {
            // Steps over the low half as well, so the loop does not meet it again as a lone
            // surrogate.
            const char32_t low = static_cast<char16_t>(text[++i]);
            utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            utf8::append(out, unit);  // a lone surrogate comes out as U+FFFD
        }
    }
    return out;
}

template <typename Unit>
std::basic_string<Unit> utf8_to_utf16(std::string_view text) {
    std::basic_string<Unit> out;
    // Enough for any input: a sequence never needs more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        append_utf16(out, utf8::next(text, pos));
    }
    return out;
}

}  // namespace

std::string to_utf8(std::u16string_view text) {
    return utf16_to_utf8(text);
}

std::u16string to_utf16(std::string_view text) {
    return utf8_to_utf16<char16_t>(text);
}

std::string to_utf8(std::wstring_view text) {
    // Outside a template the branch not taken is still checked, so both must compile on every
    // platform.
    if constexpr (sizeof(wchar_t) == 2) {
        return utf16_to_utf8(text);
    } else {
        std::string out;
        for (const wchar_t unit : text) {
            utf8::append(out, static_cast<char32_t>(unit));
        }
        return out;
    }
}

std::wstring to_wide(std::string_view text) {
    if constexpr (sizeof(wchar_t) == 2) {
        return utf8_to_utf16<wchar_t>(text);
    } else {
        std::wstring out;
        for (std::size_t pos = 0; pos < text.size();) {
            out += static_cast<wchar_t>(utf8::next(text, pos));
        }
        return out;
    }
}

}  // namespace orva::wide_text
