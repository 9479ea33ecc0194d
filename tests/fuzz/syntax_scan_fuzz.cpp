// The editor's line scanner on any text in every language: each line is scanned from the
// state the line before ended in, as the editor colours them, and its tokens stay inside the
// line, in order, without overlapping, and never empty.
//
// Input: one byte choosing the language, one byte choosing how the rest is read (even: UTF-8,
// as files are loaded; odd: raw UTF-16 units, lone surrogates included, as typing can make
// them), then the text.

#include <cstdint>
#include <string>

#include "app/core/syntax.h"
#include "orva_core/unicode.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;
using quillbox::Language;

namespace {

constexpr int language_count = static_cast<int>(Language::sql) + 1;

std::u16string utf16_of_utf8(std::string_view bytes) {
    std::u16string units;
    for (const char32_t c : orva::unicode::decode(bytes)) {
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return units;
}

std::u16string raw_utf16(std::string_view bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto language = static_cast<Language>(data[0] % language_count);
    const std::string_view rest = fuzz::text_of(data + 2, size - 2);
    const std::u16string text = data[1] % 2 == 0 ? utf16_of_utf8(rest) : raw_utf16(rest);
    int state = quillbox::PLAIN_STATE;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        const std::u16string_view line(text.data() + start, end - start);
        const quillbox::LineScan scan = quillbox::scan_line(language, line, state);
        std::size_t covered = 0;
        for (const quillbox::Token& token : scan.tokens) {
            fuzz::require(token.length > 0, "no empty token");
            fuzz::require(token.start >= covered, "tokens in order, not overlapping");
            fuzz::require(token.start <= line.size() && token.length <= line.size() - token.start,
                          "a token stays inside its line");
            covered = token.start + token.length;
        }
        fuzz::require(language != Language::plain || scan.tokens.empty(), "plain has no tokens");
        fuzz::require(scan.end_state >= quillbox::PLAIN_STATE, "an end state is a state");
        state = scan.end_state;
        start = end + 1;
    }
    return 0;
}
