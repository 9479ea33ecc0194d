#include "summit_module/safe_read_text.h"

#include <exception>
#include <fstream>
#include <system_error>

#include "orva_client_sdk/core/text_file.h"
#include "orva_client_sdk/core/unicode.h"

namespace summit_module {

namespace {

constexpr std::size_t chunk_bytes = 16384;

struct SequenceShape {
    std::size_t length;  // 0 for a byte that starts no sequence
    unsigned char low;   // allowed range of the second byte
    unsigned char high;
};

// The well-formed sequences of Unicode's table 3-7, by their first byte.
SequenceShape shape_of(unsigned char lead) {
    if (lead < 0x80) {
        return {1, 0, 0};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (lead == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (lead == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (lead == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (lead == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

bool is_continuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// Appends to `out` as much of `text` as the remaining budget allows; true once it is spent.
bool take(std::string& out, std::string_view text, std::size_t& remaining) {
    const std::size_t length = orva::unicode::length(text);
    if (length >= remaining) {
        out += orva::unicode::cut(text, remaining);
        remaining = 0;
        return true;
    }
    out += text;
    remaining -= length;
    return false;
}

}  // namespace

std::string decode_dropping_invalid(std::string_view bytes, bool final, std::size_t& consumed) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const SequenceShape shape = shape_of(lead);
        if (shape.length == 1) {
            out.push_back(bytes[i++]);
            continue;
        }
        if (shape.length == 0) {
            ++i;
            continue;
        }
        // Take the longest well-formed prefix; a broken one is dropped and reading resumes at
        // the byte that broke it.
        std::size_t taken = 1;
        while (taken < shape.length && i + taken < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[i + taken]);
            const bool fits =
                taken == 1 ? (byte >= shape.low && byte <= shape.high) : is_continuation(byte);
            if (!fits) {
                break;
            }
            ++taken;
        }
        if (taken == shape.length) {
            out.append(bytes.substr(i, taken));
        } else if (i + taken == bytes.size() && !final) {
            break;  // the rest of the sequence may come with the next bytes
        }
        i += taken;
    }
    consumed = i;
    return out;
}

std::string _safe_read_text(const std::filesystem::path& path, std::size_t max_chars) {
    std::error_code error;
    // A pipe or a device would block or never end.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    return read_text_prefix(path, max_chars);
}

std::string read_text_prefix(const std::filesystem::path& path, std::size_t max_chars) {
    try {
        if (max_chars == 0) {
            return {};
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return {};
        }
        std::string text;
        std::string pending;   // bytes of a sequence cut by the chunk's end
        bool held_cr = false;  // a CR at a chunk's end may be the first half of CR LF
        std::size_t remaining = max_chars;
        std::string chunk(chunk_bytes, '\0');
        while (true) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            if (in.bad()) {
                return {};
            }
            const bool final = got < chunk.size();
            pending.append(chunk.data(), got);

            std::size_t consumed = 0;
            std::string piece = decode_dropping_invalid(pending, final, consumed);
            pending.erase(0, consumed);
            if (held_cr) {
                piece.insert(piece.begin(), '\r');
            }
            held_cr = !final && !piece.empty() && piece.back() == '\r';
            if (held_cr) {
                piece.pop_back();
            }
            if (take(text, orva::text_file::normalize_newlines(piece), remaining) || final) {
                return text;
            }
        }
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace summit_module
