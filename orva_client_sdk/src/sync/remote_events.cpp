#include "sync/remote_events.h"

#include <stdexcept>

#include "cloud/cloud_reply.h"
#include "orva_core/json_value.h"

namespace orva::remote_events {
namespace {

// A lexical walk over JSON text that finds where values end without reading them: enough to
// cut a reply into its members and its events, never recursing, so any nesting is safe.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t pos() const { return pos_; }
    bool at(char c) {
        skip_space();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool take(char c) {
        if (!at(c)) {
            return false;
        }
        ++pos_;
        return true;
    }

    // Moves past one value; false when the text ends inside it.
    bool skip_value() {
        skip_space();
        if (pos_ >= text_.size()) {
            return false;
        }
        const char first = text_[pos_];
        if (first == '"') {
            return skip_string();
        }
        if (first != '[' && first != '{') {
            const std::size_t start = pos_;
            while (pos_ < text_.size() &&
                   std::string_view(",]} \t\r\n").find(text_[pos_]) == std::string_view::npos) {
                ++pos_;
            }
            return pos_ > start;
        }
        std::size_t depth = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') {
                if (!skip_string()) {
                    return false;
                }
                continue;
            }
            ++pos_;
            if (c == '[' || c == '{') {
                ++depth;
            } else if ((c == ']' || c == '}') && --depth == 0) {
                return true;
            }
        }
        return false;
    }

    // Reads a string's raw text (escapes left as written); none when it is not a string.
    std::optional<std::string_view> raw_string() {
        skip_space();
        const std::size_t start = pos_;
        if (!at('"') || !skip_string()) {
            return std::nullopt;
        }
        return text_.substr(start + 1, pos_ - start - 2);
    }

    void skip_space() {
        while (pos_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
    }

private:
    bool skip_string() {
        for (++pos_; pos_ < text_.size(); ++pos_) {
            if (text_[pos_] == '\\') {
                ++pos_;
            } else if (text_[pos_] == '"') {
                ++pos_;
                return true;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Where the list of the top-level object's "events" member stands; none when the body is not
// such an object.
std::optional<Span> events_span(std::string_view body) {
    Scanner scan(body);
    if (!scan.take('{')) {
        return std::nullopt;
    }
    std::optional<Span> events;
    while (!scan.take('}')) {
        const auto key = scan.raw_string();
        if (!key || !scan.take(':') || (*key == "events" && !scan.at('['))) {
            return std::nullopt;
        }
        const std::size_t begin = scan.pos();
        if (!scan.skip_value()) {
            return std::nullopt;
        }
        if (*key == "events") {
            events = Span{begin, scan.pos()};
        }
        if (!scan.take(',') && !scan.at('}')) {
            return std::nullopt;
        }
    }
    return events;
}

// The texts of the list's elements; none when the list is not well formed.
std::optional<std::vector<std::string_view>> elements(std::string_view list) {
    Scanner scan(list);
    std::vector<std::string_view> out;
    if (!scan.take('[')) {
        return std::nullopt;
    }
    while (!scan.take(']')) {
        scan.skip_space();
        const std::size_t begin = scan.pos();
        if (!scan.skip_value()) {
            return std::nullopt;
        }
        out.push_back(list.substr(begin, scan.pos() - begin));
        if (!scan.take(',') && !scan.at(']')) {
            return std::nullopt;
        }
    }
    return out;
}

// The events of a body that does not parse whole: each element of its "events" list read on
// its own. Throws `failure` when the fault lies outside that list.
std::vector<Slot> read_piecewise(std::string_view body, const std::runtime_error& failure) {
    const std::optional<Span> span = events_span(body);
    if (!span) {
        throw failure;
    }
    const auto texts = elements(body.substr(span->begin, span->end - span->begin));
    Json rest;
    const std::string without_events =
        std::string(body.substr(0, span->begin)) + "[]" + std::string(body.substr(span->end));
    if (!texts || !json_text::try_parse(without_events, rest)) {
        throw failure;
    }
    std::vector<Slot> slots;
    slots.reserve(texts->size());
    for (const std::string_view text : *texts) {
        Json event;
        slots.push_back(json_text::try_parse(text, event) ? Slot(std::move(event)) : std::nullopt);
    }
    return slots;
}

}  // namespace

std::vector<Slot> read(std::string_view body, const std::string& url) {
    Json reply;
    try {
        reply = json_text::parse(body);
    } catch (const JsonParseError& error) {
        return read_piecewise(
            body, std::runtime_error("the reply of " + url + " is not JSON: " + error.what()));
    }
    if (json_value::is_unset(reply)) {
        return {};
    }
    if (!reply.is_object()) {
        throw cloud_reply::not_an_object(url);
    }
    Json& events = reply["events"];
    if (json_value::is_unset(events)) {
        return {};
    }
    if (!events.is_array()) {
        throw std::runtime_error("the reply of " + url +
                                 " has an \"events\" value that is not a list");
    }
    std::vector<Slot> slots;
    slots.reserve(events.size());
    for (Json& event : events) {
        slots.emplace_back(std::move(event));
    }
    return slots;
}

}  // namespace orva::remote_events
