#include "app/core/save_changes.h"

#include <cstddef>
#include <vector>

#include "orva_core/text_file.h"

namespace quillbox {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

struct LineEnds {
    std::size_t crlf = 0, lone_cr = 0, lone_lf = 0;
};

// Searched with memchr rather than byte by byte: a large file is read in a pass or two. Line
// feeds are counted only when asked for: they matter only where a save writes CR LF.
LineEnds line_ends_of(std::string_view bytes, bool count_line_feeds) {
    LineEnds ends;
    for (std::size_t at = bytes.find('\r'); at != std::string_view::npos;
         at = bytes.find('\r', at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
            ++ends.crlf;
        } else {
            ++ends.lone_cr;
        }
    }
    if (count_line_feeds) {
        for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
             at = bytes.find('\n', at + 1)) {
            ++ends.lone_lf;
        }
        ends.lone_lf -= ends.crlf;
    }
    return ends;
}

// Every U+FFFD that decoding adds stands for one invalid sequence; those already in the file
// are valid and stay. Valid text decodes to itself, which spares a copy of a large file.
std::size_t replaced_sequences(std::string_view bytes) {
    if (orva::text_file::is_valid_utf8(bytes)) {
        return 0;
    }
    return count_of(orva::text_file::decode_lossy(bytes), REPLACEMENT) -
           count_of(bytes, REPLACEMENT);
}

// "3 CR LF line ends become LF", in the singular for one.
std::string part(std::size_t count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace

std::string save_changes_note(std::string_view name, std::string_view bytes,
                              std::string_view line_end) {
    std::vector<std::string> parts;
    const std::size_t replaced = replaced_sequences(bytes);
    if (replaced > 0) {
        parts.push_back(part(replaced, "byte sequence that is not UTF-8 becomes U+FFFD",
                             "byte sequences that are not UTF-8 become U+FFFD"));
    }
    const bool writes_crlf = line_end == "\r\n";
    const LineEnds ends = line_ends_of(bytes, writes_crlf);
    const std::string written = writes_crlf ? "CR LF" : "LF";
    if (!writes_crlf && ends.crlf > 0) {
        parts.push_back(part(ends.crlf, "CR LF line end becomes LF", "CR LF line ends become LF"));
    }
    if (ends.lone_cr > 0) {
        parts.push_back(part(ends.lone_cr, "lone CR line end becomes " + written,
                             "lone CR line ends become " + written));
    }
    if (writes_crlf && ends.lone_lf > 0) {
        parts.push_back(
            part(ends.lone_lf, "LF line end becomes CR LF", "LF line ends become CR LF"));
    }
    if (parts.empty()) {
        return {};
    }
    std::string note = "Saving rewrites " + std::string(name) + " beyond your edits: ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        note += (i == 0 ? "" : "; ") + parts[i];
    }
    return note + ".";
}

}  // namespace quillbox
