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

LineEnds line_ends_of(std::string_view bytes) {
    LineEnds ends;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++ends.crlf;
                ++i;
            } else {
                ++ends.lone_cr;
            }
        } else if (bytes[i] == '\n') {
            ++ends.lone_lf;
        }
    }
    return ends;
}

// "3 CR LF line ends become LF", in the singular for one.
std::string part(std::size_t count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

}  // namespace

std::string save_changes_note(std::string_view name, std::string_view bytes,
                              std::string_view line_end) {
    std::vector<std::string> parts;
    // Every U+FFFD that decoding adds stands for one invalid sequence; those already in the
    // file are valid and stay.
    const std::size_t replaced =
        count_of(orva::text_file::decode_lossy(bytes), REPLACEMENT) - count_of(bytes, REPLACEMENT);
    if (replaced > 0) {
        parts.push_back(part(replaced, "byte sequence that is not UTF-8 becomes U+FFFD",
                             "byte sequences that are not UTF-8 become U+FFFD"));
    }
    const LineEnds ends = line_ends_of(bytes);
    const bool writes_crlf = line_end == "\r\n";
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
