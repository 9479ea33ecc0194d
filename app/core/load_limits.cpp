/*
 * Holds the size and content checks around loading a text, and the wording of their messages. The
 * check functions throw with a message meant for the user, while long_line_note and wraps_quickly
 * only report how a text can be shown. Two line measures are used: longest_line counts bytes, for
 * the load and wrap limits, and longest_line_in_characters counts UTF-16 units, for the editing
 * limit.
 */
#include "app/core/load_limits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

std::string readable_size(std::uintmax_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    const char* units[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Each step moves up one unit: 1,572,864 bytes start as 1536 KiB and end as "1.5 MiB". The
    // second condition keeps the index on the last unit, so 2^60 bytes read "1024.0 PiB".
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

void check_loadable_size(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    // When the size cannot be determined nothing is thrown, so passing this check does not show
    // that the file exists or can be read.
    if (!error && size > MAX_FILE_BYTES) {
        throw std::runtime_error(orva::paths::utf8(file) + " is " + readable_size(size) + " (" +
                                 std::to_string(size) + " bytes); the editor opens files of at " +
                                 "most " + readable_size(MAX_FILE_BYTES) +
                                 ", so it was not opened");
    }
}

void check_not_binary(const fs::path& file, std::string_view bytes) {
    const std::size_t probe = std::min(bytes.size(), BINARY_PROBE_BYTES);
    if (std::memchr(bytes.data(), '\0', probe) != nullptr) {
        throw std::runtime_error(orva::paths::utf8(file) + " is a binary file (it holds a NUL " +
                                 "byte among its first " + std::to_string(BINARY_PROBE_BYTES) +
                                 " bytes); it was not opened");
    }
}

std::size_t longest_line(std::string_view text) {
    std::size_t longest = 0;
    std::size_t start = 0;
    // The loop also runs with start equal to the size, which measures the last line when it is
    // empty. For "ab\ncde" the lines end at 2 and 6, giving lengths 2 and 3; start then becomes 7
    // and the loop ends. A CR before the LF counts towards the length.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

void check_line_lengths(const fs::path& file, std::string_view text) {
    const std::size_t longest = longest_line(text);
    if (longest > MAX_LINE_BYTES) {
        // Exact counts: rounded, a line one byte over the limit read "a line of 1.0 MiB" beside
        // "lines of at most 1.0 MiB".
        throw std::runtime_error(orva::paths::utf8(file) + " has a line of " +
                                 std::to_string(longest) + " bytes; the editor opens lines of " +
                                 "at most " + std::to_string(MAX_LINE_BYTES) + " bytes (" +
                                 readable_size(MAX_LINE_BYTES) +
                                 "), since a longer one would stall the window, so it was not "
                                 "opened");
    }
}

LongLine longest_line_in_characters(std::string_view text) {
    LongLine longest;
    std::size_t line = 1;
    std::size_t units = 0;
    auto close_line = [&] {
        if (units > longest.length) {
            longest = {line, units};
        }
    };
    // Continuation bytes (10xxxxxx) add nothing, so a character is counted once, at its lead byte:
    // the two bytes of "é" make one unit, a four-byte emoji two.
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        if (b == '\n') {
            close_line();
            ++line;
            units = 0;
        } else if ((b & 0xC0) != 0x80) {
            // A lead byte: one unit, two for the four-byte forms beyond the BMP.
            units += b >= 0xF0 ? 2 : 1;
        }
    }
    // The last line need not end with LF, so it is closed here.
    close_line();
    return longest;
}

std::string long_line_note(std::string_view text) {
    const LongLine longest = longest_line_in_characters(text);
    if (longest.length <= EDITABLE_LINE_LIMIT) {
        return {};
    }
    return "Line " + std::to_string(longest.line) + " has " + std::to_string(longest.length) +
           " characters. Lines over " + std::to_string(EDITABLE_LINE_LIMIT) +
           " characters are shown without colours and the file is read-only here, since the "
           "editor lays such a line out anew at every key.";
}

// Line ends are counted, one fewer than the lines: 49,999 of them make 50,000 lines, which still
// wrap.
bool wraps_quickly(std::string_view text) {
    return longest_line(text) <= WRAP_LINE_LIMIT &&
           static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) <
               WRAP_LINE_COUNT_LIMIT;
}

}  // namespace quillbox
