#include "orva_core/text_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "orva_core/atomic_file.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/unicode.h"
#include "utf8_scan.h"

namespace orva::text_file {
namespace {

std::string errno_text() {
    return errno != 0 ? std::strerror(errno) : "unknown error";
}

// Replaces every occurrence of `from` (one byte) by `to`, copying the runs between in bulk.
std::string replace_byte(std::string_view text, char from, std::string_view to) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    std::size_t start = 0;
    while (true) {
        const std::size_t hit = text.find(from, start);
        if (hit == std::string_view::npos)
            break;
        out.append(text, start, hit - start);
        out.append(to);
        start = hit + 1;
    }
    out.append(text, start);
    return out;
}

// Appends `bytes` to `out` as UTF-8, each invalid sequence replaced or dropped, and returns
// how many bytes it used: unless `final`, a sequence that the end cuts short is left for the
// bytes that follow.
std::size_t append_decoded(std::string& out, std::string_view bytes, bool final,
                           InvalidBytes invalid) {
    std::size_t run_start = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        bool valid = true;
        utf8::next(bytes, pos, valid);
        if (valid)
            continue;
        if (pos == bytes.size() && !final) {
            pos = start;
            break;
        }
        out.append(bytes, run_start, start - run_start);
        if (invalid == InvalidBytes::replace)
            out.append("\xEF\xBF\xBD");
        run_start = pos;
    }
    out.append(bytes, run_start, pos - run_start);
    return pos;
}

// Appends as much of `text` as `remaining` code points allow; true once they are used up.
bool append_counted(std::string& out, std::string_view text, std::size_t& remaining) {
    const std::size_t length = unicode::length(text);
    if (length >= remaining) {
        out += unicode::cut(text, remaining);
        remaining = 0;
        return true;
    }
    out += text;
    remaining -= length;
    return false;
}

// Only a regular file, or a link to one, is read: opening a pipe waits for a writer, and a
// device such as /dev/zero never ends, so either would hang the caller or exhaust its memory.
void refuse_other_than_file(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        throw std::runtime_error("cannot read " + paths::utf8(path) + ": it is a folder");
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw std::runtime_error("cannot read " + paths::utf8(path) + ": it is not a regular file");
    }
}

}  // namespace

std::string decode_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    append_decoded(out, bytes, true, InvalidBytes::replace);
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t pos = 0;
    bool valid = true;
    while (pos < bytes.size()) {
        // 32 and then eight ASCII bytes at a time: most text is ASCII, and a byte-wise loop
        // over a large page costs more than reading it.
        std::uint64_t words[4];
        if (pos + sizeof words <= bytes.size()) {
            std::memcpy(words, bytes.data() + pos, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
                pos += sizeof words;
                continue;
            }
        }
        std::uint64_t word = 0;
        if (pos + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + pos, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        utf8::next(bytes, pos, valid);
        if (!valid)
            return false;
    }
    return true;
}

std::string normalize_newlines(std::string_view text) {
    if (text.find('\r') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t hit = text.find('\r', start);
        if (hit == std::string_view::npos)
            break;
        out.append(text, start, hit - start);
        out.push_back('\n');
        start = hit + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    out.append(text, start);
    return out;
}

std::string with_line_ends(std::string_view text, std::string_view line_end) {
    if (line_end == "\n")
        return std::string(text);
    return replace_byte(text, '\n', line_end);
}

std::string to_platform_line_ends(std::string_view text) {
    return with_line_ends(text, platform::line_end);
}

std::string read_bytes(const std::filesystem::path& path) {
    refuse_other_than_file(path);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + paths::utf8(path) + ": " + errno_text());
    std::string out;
    // The size from the open file itself: a second look-up of the path would cost as much as
    // reading a small page.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && in) {
        // The expected size straight into the text, then whatever a growing file added.
        out.resize(static_cast<std::size_t>(size));
        in.read(out.data(), static_cast<std::streamsize>(out.size()));
        out.resize(static_cast<std::size_t>(in.gcount()));
    }
    in.clear(in.rdstate() & ~std::ios::failbit);
    char buffer[1 << 16];
    while (in && (in.read(buffer, sizeof buffer) || in.gcount() > 0)) {
        out.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        throw std::runtime_error("cannot read " + paths::utf8(path) + ": " + errno_text());
    return out;
}

std::string read_text(const std::filesystem::path& path) {
    // Most files are valid UTF-8 with LF line ends: those are returned as read, without the
    // two copies that decoding and line-end translation would make.
    std::string text = read_bytes(path);
    if (!is_valid_utf8(text)) {
        text = decode_lossy(text);
    }
    if (text.find('\r') != std::string::npos) {
        text = normalize_newlines(text);
    }
    return text;
}

std::string read_text_prefix(const ReadSome& read_some, std::size_t max_chars,
                             InvalidBytes invalid) {
    std::string text;
    std::string pending;  // bytes of a sequence that the last piece cut short
    std::string decoded;
    char chunk[prefix_read_chunk];
    bool held_cr = false;  // a CR at a piece's end may be the first half of CR LF
    std::size_t remaining = max_chars;
    while (remaining > 0) {
        const std::size_t got = read_some(chunk, sizeof chunk);
        const bool final = got < sizeof chunk;
        pending.append(chunk, got);
        decoded.assign(held_cr ? "\r" : "");
        pending.erase(0, append_decoded(decoded, pending, final, invalid));
        held_cr = !final && !decoded.empty() && decoded.back() == '\r';
        if (held_cr)
            decoded.pop_back();
        if (append_counted(text, normalize_newlines(decoded), remaining) || final)
            break;
    }
    return text;
}

std::string read_text_prefix(const std::filesystem::path& path, std::size_t max_chars,
                             InvalidBytes invalid) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + paths::utf8(path) + ": " + errno_text());
    bool read_any = false;
    return read_text_prefix(
        [&](char* buffer, std::size_t size) {
            in.read(buffer, static_cast<std::streamsize>(size));
            const auto got = static_cast<std::size_t>(in.gcount());
            if (in.bad())
                throw std::runtime_error("cannot read " + paths::utf8(path) + ": " + errno_text());
            // A folder opens on POSIX systems and reads as empty; asked only then, so that a
            // file costs no look-up besides its opening.
            if (got == 0 && !read_any)
                refuse_other_than_file(path);
            read_any = true;
            return got;
        },
        max_chars, invalid);
}

std::string read_text_strict(const std::filesystem::path& path) {
    const std::string bytes = read_bytes(path);
    if (!is_valid_utf8(bytes)) {
        throw std::runtime_error(paths::utf8(path) + " is not valid UTF-8 text");
    }
    return normalize_newlines(bytes);
}

void write_text(const std::filesystem::path& path, std::string_view text) {
    write_bytes(path, to_platform_line_ends(text));
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    atomic_file::replace(path, bytes);
}

}  // namespace orva::text_file
