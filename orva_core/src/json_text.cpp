#include "orva_core/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"

namespace orva::json_text {
namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";

// A finite float as Python's repr writes it: the shortest digits that read back the same,
// in fixed notation unless the point would sit more than 16 places right of the first digit
// or 4 or more places left of it. nlohmann's own writer switches to exponents one place
// earlier, at 1e15.
void append_float(std::string& out, double value) {
    char buffer[40];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits(text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)));
    std::erase(digits, '.');
    int exponent = 0;  // the digits after "e+" or "e-"
    for (std::size_t i = e + 2; i < text.size(); ++i) {
        exponent = exponent * 10 + (text[i] - '0');
    }
    if (text[e + 1] == '-') {
        exponent = -exponent;
    }
    const int point = exponent + 1;  // digits before the point
    if (negative)
        out += '-';
    const int count = static_cast<int>(digits.size());
    if (point > 16 || point <= -4) {
        out += digits.front();
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        out += magnitude < 10 ? "0" : "";
        out += std::to_string(magnitude);
    } else if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        out += ".0";
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    }
}

// Whether any of the eight bytes of `word` must be escaped in a JSON string: a control
// character, a quote or a backslash (the word tests of "a byte less than n" and "a zero
// byte", the latter on the word made zero where it holds the quote or the backslash).
bool any_to_escape(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const auto any_zero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
    return (below_space | any_zero(word ^ (ones * '"')) | any_zero(word ^ (ones * '\\'))) != 0;
}

// Whether all eight bytes of `word` are printable ASCII other than the quote and the
// backslash: none to escape, none from 0x7f up (DEL, or part of a UTF-8 sequence).
bool all_plain_ascii(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const std::uint64_t del = ((word ^ (ones * 0x7f)) - ones) & ~(word ^ (ones * 0x7f)) & highs;
    return (word & highs) == 0 && del == 0 && !any_to_escape(word);
}

// A string as nlohmann writes it with ensure_ascii off: the quote, the backslash and the
// control characters escaped, everything else as it is. Text that is not valid UTF-8 goes
// through nlohmann's own writer, which puts U+FFFD where its decoder stops.
void append_string(std::string& out, std::string_view text) {
    // Printable ASCII without quotes or backslashes, most names and paths, is its own text;
    // only what follows the first other byte needs checking as UTF-8 and escaping.
    std::size_t first_other = 0;
    std::uint64_t word = 0;
    while (first_other + sizeof word <= text.size() &&
           (std::memcpy(&word, text.data() + first_other, sizeof word), all_plain_ascii(word))) {
        first_other += sizeof word;
    }
    while (first_other < text.size()) {
        const auto c = static_cast<unsigned char>(text[first_other]);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            break;
        }
        ++first_other;
    }
    if (!text_file::is_valid_utf8(text.substr(first_other))) {
        out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run not yet copied
    for (std::size_t i = first_other; i < text.size(); ++i) {
        // Eight bytes at a time past the runs that need no escape: most of a text preview.
        while (i + sizeof word <= text.size() &&
               (std::memcpy(&word, text.data() + i, sizeof word), !any_to_escape(word))) {
            i += sizeof word;
        }
        if (i == text.size()) {
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
        }
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Every scalar is written here; only a float that is not finite goes through nlohmann.
void append_scalar(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            append_string(out, value.get_ref<const std::string&>());
            return;
        case Json::value_t::number_integer:
            append_integer(out, value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            append_integer(out, value.get<std::uint64_t>());
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::null:
            out += "null";
            return;
        default:
            break;
    }
    if (value.is_number_float() && std::isfinite(value.get<double>())) {
        append_float(out, value.get<double>());
        return;
    }
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes both text forms without recursion, so that deeply nested values cannot exhaust the
// stack. `indent` < 0 gives the one-line column form.
class Writer {
public:
    // With a `sink`, the text goes there in pieces of about flush_bytes as it is made.
    explicit Writer(int indent, std::ostream* sink = nullptr) : indent_(indent), sink_(sink) {}

    std::string write(const Json& root) {
        open_or_scalar(root);
        while (!stack_.empty()) {
            if (sink_ != nullptr && out_.size() >= flush_bytes) {
                flush();
            }
            Frame& frame = stack_.back();
            if (frame.it == frame.container->cend()) {
                close(frame);
                stack_.pop_back();
                continue;
            }
            const auto it = frame.it++;
            out_ += frame.first ? "" : ",";
            frame.first = false;
            separate();
            if (frame.container->is_object()) {
                append_string(out_, it.key());
                out_ += ": ";
            }
            open_or_scalar(*it);
        }
        return std::move(out_);
    }

private:
    void flush() {
        sink_->write(out_.data(), static_cast<std::streamsize>(out_.size()));
        out_.clear();
    }

    static constexpr std::size_t flush_bytes = std::size_t{1} << 16;

    struct Frame {
        const Json* container;
        Json::const_iterator it;
        bool first;
    };

    void open_or_scalar(const Json& value) {
        if (!value.is_structured()) {
            append_scalar(out_, value);
            return;
        }
        const bool object = value.is_object();
        if (value.empty()) {
            out_ += object ? "{}" : "[]";
            return;
        }
        out_ += object ? '{' : '[';
        stack_.push_back(Frame{&value, value.cbegin(), true});
    }

    void close(const Frame& frame) {
        if (indent_ >= 0)
            newline(stack_.size() - 1);
        out_ += frame.container->is_object() ? '}' : ']';
    }

    // What goes before an item: a space after the comma in the column form, a line break
    // and indent in the file form.
    void separate() {
        if (indent_ >= 0) {
            newline(stack_.size());
        } else if (!out_.empty() && out_.back() == ',') {
            out_ += ' ';
        }
    }

    void newline(std::size_t depth) {
        out_ += '\n';
        out_.append(depth * static_cast<std::size_t>(indent_), ' ');
    }

    int indent_;
    std::ostream* sink_;
    std::string out_;
    std::vector<Frame> stack_;
};

// True when lists and objects in `text` nest deeper than max_depth. Exact for valid JSON,
// which is all that parses anyway.
bool nested_too_deep(std::string_view text) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;  // the escaped character, a quote perhaps
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace

Json parse(std::string_view text) {
    if (text.starts_with(bom)) {
        throw JsonParseError("JSON text begins with a UTF-8 byte-order mark");
    }
    if (nested_too_deep(text)) {
        throw JsonParseError("JSON text nests lists and objects deeper than " +
                             std::to_string(max_depth) + " levels");
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // parse_error, and out_of_range for a number too large for a double ("1e400")
        throw JsonParseError(e.what());
    }
}

bool try_parse(std::string_view text, Json& out) {
    if (text.starts_with(bom) || nested_too_deep(text))
        return false;
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return false;
    out = std::move(value);
    return true;
}

void append_string_text(std::string& out, std::string_view text) {
    append_string(out, text);
}

void append_number_text(std::string& out, double value) {
    append_scalar(out, Json(value));
}

std::string file_text(const Json& value) {
    return Writer(2).write(value);
}

void write_file_text(std::ostream& out, const Json& value) {
    const std::string rest = Writer(2, &out).write(value);
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
}

std::string column_text(const Json& value) {
    return Writer(-1).write(value);
}

Json read_file(const std::filesystem::path& path) {
    const std::string text = text_file::read_bytes(path);
    if (!text_file::is_valid_utf8(text)) {
        throw std::runtime_error(paths::utf8(path) + " is not valid UTF-8 text");
    }
    try {
        return parse(text);
    } catch (const JsonParseError& e) {
        throw JsonParseError(paths::utf8(path) + ": " + e.what());
    }
}

void write_file(const std::filesystem::path& path, const Json& value) {
    text_file::write_text(path, file_text(value));
}

}  // namespace orva::json_text
