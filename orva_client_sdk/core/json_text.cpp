/*
 * Turns JSON text into values and values into text, with one Writer behind both the indented file
 * form and the one-line column form. Parsing refuses a leading byte-order mark, and read_file also
 * refuses invalid UTF-8 and puts the path into its parse errors.
 */
#include "orva_client_sdk/core/json_text.h"

#include <vector>

#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/text_file.h"

namespace orva::json_text {
namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";

// Strings with invalid UTF-8 are written with U+FFFD rather than throwing.
void append_scalar(std::string& out, const Json& value) {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes both text forms without recursion, so that deeply nested values cannot exhaust the
// stack. `indent` < 0 gives the one-line column form.
class Writer {
public:
    explicit Writer(int indent) : indent_(indent) {}

    // Each turn of the loop writes one item of the innermost open container or closes it. In
    // column form {"a":[1,2]} opens the object, writes the key, opens the array, writes 1 and 2,
    // then closes both: {"a": [1, 2]}. The text is moved out at the end, so a Writer serves one
    // call.
    std::string write(const Json& root) {
        open_or_scalar(root);
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.it == frame.container->cend()) {
                close(frame);
                stack_.pop_back();
                continue;
            }
            // The iterator and `first` are updated before open_or_scalar, whose push_back may move
            // the stack's storage and leave `frame` dangling.
            const auto it = frame.it++;
            out_ += frame.first ? "" : ",";
            frame.first = false;
            separate();
            if (frame.container->is_object()) {
                append_scalar(out_, Json(it.key()));
                out_ += ": ";
            }
            open_or_scalar(*it);
        }
        return std::move(out_);
    }

private:
    // Points into the value being written, which must stay alive and unchanged until write
    // returns.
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
        // Empty containers are finished at once, so that the file form shows [] and not a bracket
        // pair split over two lines.
        if (value.empty()) {
            out_ += object ? "{}" : "[]";
            return;
        }
        out_ += object ? '{' : '[';
        stack_.push_back(Frame{&value, value.cbegin(), true});
    }

    // Called before the frame is popped, hence the depth of one less: the closing bracket lines up
    // with the line that opened the container.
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
        } else if (out_.back() == ',') {
            // The first item follows its opening bracket directly and gets no space.
            out_ += ' ';
        }
    }

    void newline(std::size_t depth) {
        out_ += '\n';
        out_.append(depth * static_cast<std::size_t>(indent_), ' ');
    }

    int indent_;
    std::string out_;
    std::vector<Frame> stack_;
};

}  // namespace

Json parse(std::string_view text) {
    // Tested here because the JSON library would silently skip the mark.
    if (text.starts_with(bom)) {
        throw JsonParseError("JSON text begins with a UTF-8 byte-order mark");
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw JsonParseError(e.what());
    }
}

// Reports failure by its result, with the parser's exceptions switched off; `out` is changed only
// on success.
bool try_parse(std::string_view text, Json& out) {
    if (text.starts_with(bom))
        return false;
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return false;
    out = std::move(value);
    return true;
}

// Indents by two spaces a level and ends without a line break.
std::string file_text(const Json& value) {
    return Writer(2).write(value);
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
