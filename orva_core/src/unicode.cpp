/*
 * Works on UTF-8 text by code point: converting, counting, cutting, lower-casing, trimming and
 * splitting. Most functions walk the bytes with utf8::next, which moves at least one byte per call
 * and yields U+FFFD for a malformed sequence, so the loops end on any input; require_utf8 is the
 * one that refuses bad bytes. Beyond ASCII, character classes come from utf8proc's tables.
 */
#include "orva_core/unicode.h"

#include <utf8proc.h>

#include <algorithm>

#include "orva_core/text_file.h"
#include "utf8_scan.h"

namespace orva::unicode {
namespace {

// utf8proc takes a signed value. -1 lies outside its range and gets the properties of an
// unassigned code point, so such input is no letter, number or space.
utf8proc_int32_t as_utf8proc(char32_t c) {
    return c > 0x10FFFF ? -1 : static_cast<utf8proc_int32_t>(c);
}

}  // namespace

std::u32string decode(std::string_view text) {
    std::u32string out;
    // One element per byte is an upper bound, since each code point uses at least one byte.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        out += utf8::next(text, pos);
    return out;
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        utf8::append(out, c);
    return out;
}

std::string encode(char32_t code_point) {
    std::string out;
    utf8::append(out, code_point);
    return out;
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        utf8::next(text, pos);
    return count;
}

// Cuts between sequences, never inside one, and copies the kept bytes unchanged, malformed ones
// included. Two code points of "añb" are three bytes.
std::string cut(std::string_view text, std::size_t max_code_points) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < max_code_points && pos < text.size(); ++count) {
        utf8::next(text, pos);
    }
    return std::string(text.substr(0, pos));
}

std::string to_lower(std::string_view text) {
    // Pure ASCII, the empty text included, needs no decoding; the loop further down would give the
    // same result.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(text);
        for (char& c : out) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        }
        return out;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = utf8::next(text, pos);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        } else if (c == 0x0130) {
            out += "i\xCC\x87";  // capital I with dot above: the one lower-casing to two
        } else {
            // Maps one code point to one without looking at its neighbours, so a capital sigma at
            // the end of a word becomes the ordinary small sigma.
            utf8::append(out, static_cast<char32_t>(utf8proc_tolower(as_utf8proc(c))));
        }
    }
    return out;
}

bool is_space(char32_t c) {
    if (c < 0x80)
        return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
    // The category test is needed besides the bidi classes: the no-break space U+00A0 has the
    // class of a number separator and is caught only as ZS.
    const utf8proc_property_t* p = utf8proc_get_property(as_utf8proc(c));
    return p->bidi_class == UTF8PROC_BIDI_CLASS_WS || p->bidi_class == UTF8PROC_BIDI_CLASS_B ||
           p->bidi_class == UTF8PROC_BIDI_CLASS_S || p->category == UTF8PROC_CATEGORY_ZS;
}

bool is_letter(char32_t c) {
    const auto category = utf8proc_category(as_utf8proc(c));
    // Relies on utf8proc numbering its letter categories in a row from LU to LO; combining marks
    // fall outside.
    return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
}

bool is_number(char32_t c) {
    const auto category = utf8proc_category(as_utf8proc(c));
    return category >= UTF8PROC_CATEGORY_ND && category <= UTF8PROC_CATEGORY_NO;
}

bool is_alnum(char32_t c) {
    return is_letter(c) || is_number(c);
}

void require_utf8(std::string_view text, std::string_view what) {
    if (!text_file::is_valid_utf8(text)) {
        throw InvalidUtf8Error(std::string(what) + " is not valid UTF-8");
    }
}

std::string trim(std::string_view text) {
    // text.size() stands for "no visible character yet", as no character can start there. For " a
    // b " the loop ends with begin 1 and end 4; for blank text `end` stays 0 and the result is
    // empty.
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        if (!is_space(utf8::next(text, pos))) {
            if (begin == text.size())
                begin = start;
            end = pos;
        }
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::vector<std::string> split_whitespace(std::string_view text) {
    std::vector<std::string> out;
    // npos means the scan is between words, so a run of spaces yields no empty words.
    std::size_t word_start = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const bool space = is_space(utf8::next(text, pos));
        if (space && word_start != std::string_view::npos) {
            out.emplace_back(text.substr(word_start, start - word_start));
            word_start = std::string_view::npos;
        } else if (!space && word_start == std::string_view::npos) {
            word_start = start;
        }
    }
    if (word_start != std::string_view::npos)
        out.emplace_back(text.substr(word_start));
    return out;
}

namespace {

// The length of the line separator at `pos`, 0 when there is none. The multi-byte
// separators (U+0085, U+2028, U+2029) cannot appear inside another well-formed sequence.
std::size_t separator_at(std::string_view text, std::size_t pos) {
    // Reads past the end as 0, which matches no separator, so the look-ahead needs no bounds
    // checks.
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    switch (byte(pos)) {
        case '\r':
            return byte(pos + 1) == '\n' ? 2 : 1;
        case '\n':
        case 0x0B:
        case 0x0C:
        case 0x1C:
        case 0x1D:
        case 0x1E:
            return 1;
        case 0xC2:
            return byte(pos + 1) == 0x85 ? 2 : 0;
        case 0xE2:
            return byte(pos + 1) == 0x80 && (byte(pos + 2) == 0xA8 || byte(pos + 2) == 0xA9) ? 3
                                                                                             : 0;
        default:
            return 0;
    }
}

}  // namespace

// Separators are dropped, and one at the very end opens no further line: "a\n\nb\n" gives "a", ""
// and "b", and empty text gives no lines.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t line_start = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t sep = separator_at(text, pos);
        if (sep == 0) {
            ++pos;
            continue;
        }
        lines.emplace_back(text.substr(line_start, pos - line_start));
        pos += sep;
        line_start = pos;
    }
    if (line_start < text.size())
        lines.emplace_back(text.substr(line_start));
    return lines;
}

}  // namespace orva::unicode
