/*
 * Holds the helpers whose code is the same on every system, with the differences coming in as
 * platform constants. The permission helpers report failure through their return value and do not
 * throw for a file they cannot reach.
 */
#include "tests/support/test_platform.h"

#include "orva_core/executable_path.h"
#include "orva_core/platform.h"

namespace orva::test {

std::filesystem::path built_program(std::string_view name) {
    std::string file(name);
    file += platform::executable_suffix;
    return executable_path().parent_path() / file;
}

std::string in_platform_form(std::string_view posix_text) {
    std::string text(posix_text);
    for (char& c : text) {
        if (c == '/') {
            c = platform::path_separator;
        }
    }
    return text;
}

std::string on_disk(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // With CR LF as the line end, "a\nb" becomes "a\r\nb". A CR already in the text is kept,
        // so "\r\n" would come out as "\r\r\n".
        out += c == '\n' ? std::string(platform::line_end) : std::string(1, c);
    }
    return out;
}

unsigned permission_bits(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // The mask drops the set-id and sticky bits: 04755 is reported as 0755.
    return error ? 0u : static_cast<unsigned>(status.permissions()) & 0777u;
}

bool set_permission_bits(const std::filesystem::path& path, unsigned bits) {
    std::error_code error;
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(bits), error);
    return !error;
}

}  // namespace orva::test
