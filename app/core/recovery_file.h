#pragma once

// The form of a recovery file: the unsaved text of one file, kept so that a crash cannot lose
// it. A first line names the form, a second (JSON on one line) the file, the time and the
// text's length in bytes; the text follows as it stood in the editor, UTF-8 with LF line ends.
// The length lets a read tell a whole file from one cut short.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillbox {

struct RecoveredText {
    std::filesystem::path file;  // the file whose unsaved text this is
    std::string saved_at;        // when it was written, in the suite's UTC timestamp form
    std::string text;
};

// Thrown for a recovery file that is not whole or not of this form; the text says why.
class DamagedRecovery : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first two lines of a recovery file for `text_bytes` bytes of text of `file`; the text
// follows them.
std::string recovery_header(const std::filesystem::path& file, const std::string& saved_at,
                            std::size_t text_bytes);

// The bytes of a recovery file holding `recovered`.
std::string recovery_bytes(const RecoveredText& recovered);

// Reads back what recovery_bytes wrote. Throws DamagedRecovery when `bytes` is cut short,
// has more after the text, or is not of this form, or when its text is not UTF-8.
RecoveredText parse_recovery(std::string_view bytes);

}  // namespace quillbox
