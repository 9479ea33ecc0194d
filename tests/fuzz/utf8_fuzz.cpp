// The UTF-8 rules on arbitrary bytes: the check, the replacement of invalid sequences, the
// line-break reading and the code-point counts and cuts built on them must agree.

#include <cstdint>
#include <string>

#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "tests/fuzz/fuzz_support.h"

using quillbox::fuzz::require;
namespace text_file = orva::text_file;
namespace unicode = orva::unicode;

// Takes one byte string, works out once whether it is valid and what its lossy repair is, and
// holds the other UTF-8 functions against that pair. Decoding and counting run on the raw bytes
// and must match the repaired text. Cutting, newline handling, splitting, lowering and trimming
// run on the repaired text alone, so their results can be judged as valid UTF-8. A failed require
// names the rule that broke.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = quillbox::fuzz::text_of(data, size);
    const bool valid = text_file::is_valid_utf8(bytes);
    const std::string replaced = text_file::decode_lossy(bytes);
    require(text_file::is_valid_utf8(replaced), "decode_lossy gives valid UTF-8");
    require(!valid || replaced == bytes, "decode_lossy keeps valid UTF-8 as it is");
    // With the check above, this makes an unchanged text mean exactly a valid one. A U+FFFD
    // already encoded in valid input stays and is no sign of repair.
    require(valid || replaced != bytes, "decode_lossy changes invalid UTF-8");
    require(text_file::decode_lossy(replaced) == replaced, "decode_lossy is idempotent");

    bool refused = false;
    try {
        unicode::require_utf8(bytes, "input");
    } catch (const unicode::InvalidUtf8Error&) {
        refused = true;
    }
    require(refused == !valid, "require_utf8 refuses exactly what is_valid_utf8 refuses");

    // Invalid bytes count as U+FFFD everywhere, so the lossy text decodes to the same points.
    const std::u32string points = unicode::decode(bytes);
    require(points == unicode::decode(replaced), "decode reads invalid bytes as U+FFFD");
    require(unicode::encode(points) == replaced, "encode(decode(x)) is decode_lossy(x)");
    const std::size_t length = unicode::length(bytes);
    require(length == points.size(), "length counts code points");
    // A length of 5 gives the limits 0, 1, 2 and 6, the last one past the end, where the whole
    // text must come back. Empty input gives 0, 1, 0 and 1, and each cut is empty.
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, length / 2, length + 1}) {
        const std::string cut = unicode::cut(replaced, limit);
        require(unicode::length(cut) == std::min(limit, length), "cut keeps `limit` points");
        require(replaced.starts_with(cut), "cut is a prefix");
    }

    const std::string lf = text_file::normalize_newlines(replaced);
    require(lf.find('\r') == std::string::npos, "normalize_newlines leaves no CR");
    require(text_file::normalize_newlines(lf) == lf, "normalize_newlines is idempotent");
    require(text_file::normalize_newlines(text_file::with_line_ends(lf, "\r\n")) == lf,
            "CR LF line ends read back as LF");

    for (const std::string& line : unicode::split_lines(replaced)) {
        require(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos,
                "split_lines drops the breaks");
    }
    const std::string lowered = unicode::to_lower(replaced);
    require(text_file::is_valid_utf8(lowered), "to_lower gives valid UTF-8");
    const std::string trimmed = unicode::trim(replaced);
    // An empty result is found at position 0, so text that trims away entirely passes too.
    require(replaced.find(trimmed) != std::string::npos, "trim gives a part of the text");
    return 0;
}
