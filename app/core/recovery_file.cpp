/*
 * Turns unsaved text into the bytes of a recovery file and back. Writing puts a fixed first line
 * and one line of JSON before the text. Parsing goes the same way: it checks the first line, lets
 * next_line move an offset past the JSON line, then takes all that remains as the text. A check
 * that fails on the way throws DamagedRecovery with its reason, so a caller gets a complete
 * RecoveredText or none.
 */
#include "app/core/recovery_file.h"

#include <cstdint>

#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"

namespace quillbox {

namespace {

// The LF is part of the match, so a first line such as "quillbox recovery 12" is refused, and the
// header starts right at MAGIC.size().
constexpr std::string_view MAGIC = "quillbox recovery 1\n";

// The next line of `bytes` from `at`, without its LF; moves `at` past it.
std::string_view next_line(std::string_view bytes, std::size_t& at, const char* what) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) {
        throw DamagedRecovery(std::string("it ends inside its ") + what);
    }
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    return line;
}

}  // namespace

std::string recovery_header(const std::filesystem::path& file, const std::string& saved_at,
                            std::size_t text_bytes) {
    orva::Json header;
    header["file"] = orva::paths::utf8(file);
    header["saved_at"] = saved_at;
    header["text_bytes"] = static_cast<std::uint64_t>(text_bytes);
    return std::string(MAGIC) + orva::json_text::column_text(header) + "\n";
}

std::string recovery_bytes(const RecoveredText& recovered) {
    return recovery_header(recovered.file, recovered.saved_at, recovered.text.size()) +
           recovered.text;
}

RecoveredText parse_recovery(std::string_view bytes) {
    if (!bytes.starts_with(MAGIC)) {
        throw DamagedRecovery("it is not a recovery file of this editor");
    }
    std::size_t at = MAGIC.size();
    orva::Json header;
    // The order of the tests matters: a member's type is looked at only after contains has found
    // the member.
    if (!orva::json_text::try_parse(next_line(bytes, at, "header"), header) ||
        !header.is_object() || !header.contains("file") || !header["file"].is_string() ||
        !header.contains("saved_at") || !header["saved_at"].is_string() ||
        !header.contains("text_bytes") || !header["text_bytes"].is_number_unsigned()) {
        throw DamagedRecovery("its header is damaged");
    }
    const auto length = header["text_bytes"].get<std::uint64_t>();
    const std::size_t left = bytes.size() - at;
    // Both counts are in bytes. With 12 in the header and 9 bytes left, the text was cut short;
    // with 15 left, something follows it. Either way the file is refused.
    if (left != length) {
        throw DamagedRecovery("it holds " + std::to_string(left) + " bytes of text where " +
                              std::to_string(length) + " were written");
    }
    RecoveredText recovered;
    recovered.file = orva::paths::from_utf8(header["file"].get<std::string>());
    recovered.saved_at = header["saved_at"].get<std::string>();
    recovered.text = std::string(bytes.substr(at));
    if (recovered.file.empty()) {
        throw DamagedRecovery("it names no file");
    }
    if (!orva::text_file::is_valid_utf8(recovered.text)) {
        throw DamagedRecovery("its text is not UTF-8");
    }
    return recovered;
}

}  // namespace quillbox
