/*
 * Works out a file's indentation by starting from what its text shows and laying over it what the
 * `.editorconfig` files in its folder and the folders above set. indent_for_file asks
 * read_editorconfig, which climbs from the nearest folder, has read_one parse each file into fresh
 * Settings and merges them with fill_from, so that a value once set is kept. Section names go
 * through editorconfig_glob_matches, which lets GlobPattern turn the glob into an RE2 pattern and
 * then checks the captured numbers against its ranges. Nothing is cached, so each call reads the
 * files again.
 */
#include "app/core/editorconfig.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

constexpr std::size_t MAX_GLOB = 4096;        // longer section names are passed over
constexpr int MAX_WIDTH = 32;                 // wider levels are taken for a mistake
constexpr std::uintmax_t MAX_FILE = 1 << 20;  // an `.editorconfig` is a few lines

// Both ends belong to the range, and number_range puts them in order, so low is never above high.
struct NumberRange {
    long long low;
    long long high;
};

// A glob turned into an RE2 pattern; each {n..m} becomes a group whose number is checked
// after the match, which a pattern alone cannot do.
class GlobPattern {
public:
    // The conversion runs in the body, not in the initialiser list, because convert uses at_ and
    // ranges_, which are initialised after glob_.
    explicit GlobPattern(std::string_view glob) : glob_(glob) { pattern_ = convert(0, false); }
    const std::string& pattern() const { return pattern_; }
    const std::vector<NumberRange>& ranges() const { return ranges_; }

private:
    // Quotes one byte at a time. RE2::QuoteMeta leaves bytes above 127 as they are, so the bytes
    // of a UTF-8 character come out side by side and still form that character.
    static std::string literal(char c) { return RE2::QuoteMeta(std::string_view(&c, 1)); }

    // Converts from `at_` to the end, or (`in_braces`) to the ',' or '}' that ends an
    // alternative.
    std::string convert(int depth, bool in_braces) {
        std::string out;
        while (at_ < glob_.size()) {
            const char c = glob_[at_];
            // Stops before the ',' or '}' is consumed, so that braces can read it and tell another
            // alternative from the end. Outside braces both characters are literal.
            if (in_braces && (c == ',' || c == '}')) {
                break;
            }
            ++at_;
            // A backslash that ends the glob has nothing to escape and falls through to the last
            // branch as a literal.
            if (c == '\\' && at_ < glob_.size()) {
                out += literal(glob_[at_++]);
            } else if (c == '*') {
                const bool both = at_ < glob_.size() && glob_[at_] == '*';
                at_ += both ? 1 : 0;
                out += both ? ".*" : "[^/]*";
            } else if (c == '?') {
                out += "[^/]";
            } else if (c == '[') {
                out += bracket();
            } else if (c == '{' && depth < 8) {
                out += braces(depth);
            } else {
                out += literal(c);
            }
        }
        return out;
    }

    // Called with at_ just after the '['. When no ']' follows, or it follows at once, the '[' is
    // literal and at_ stays put, so convert reads the rest as ordinary glob text.
    std::string bracket() {
        const std::size_t close = glob_.find(']', at_);
        if (close == std::string_view::npos || close == at_) {
            return literal('[');
        }
        std::string_view set = glob_.substr(at_, close - at_);
        at_ = close + 1;
        std::string out = "[";
        if (set.front() == '!' || set.front() == '^') {
            out += '^';
            set.remove_prefix(1);
        }
        for (std::size_t i = 0; i < set.size(); ++i) {
            const char c = set[i];
            // A '-' makes a range only between two characters: "a-z" stays a range, while in "-a"
            // it is escaped and stands for itself.
            if (c == '-' && i > 0 && i + 1 < set.size()) {
                out += '-';
            } else if (std::isalnum(static_cast<unsigned char>(c))) {
                out += c;
            } else {
                out += '\\';
                out += c;
            }
        }
        return out + "]";
    }

    // Called with at_ just after the '{'. A number range is tried first, up to the nearest '}';
    // what does not parse as one, such as "a..b", is read again as alternatives.
    std::string braces(int depth) {
        const std::size_t start = at_;
        const std::size_t close = glob_.find('}', at_);
        if (close != std::string_view::npos) {
            if (auto range = number_range(glob_.substr(start, close - start))) {
                at_ = close + 1;
                ranges_.push_back(*range);
                return "([+-]?[0-9]+)";
            }
        }
        std::vector<std::string> alternatives;
        while (true) {
            alternatives.push_back(convert(depth + 1, true));
            if (at_ >= glob_.size()) {
                at_ = start;  // never closed: the brace is itself
                return literal('{');
            }
            if (glob_[at_++] == '}') {
                break;
            }
        }
        // Braces without a comma offer no choice, so "{a}" matches the text "{a}", braces
        // included.
        if (alternatives.size() == 1) {
            return literal('{') + alternatives[0] + literal('}');
        }
        // The group keeps '|' from reaching the text around it: "*.{h,cc}" ends in (?:h|cc). It
        // does not capture, since the matcher reads each captured group as a number.
        std::string out = "(?:";
        for (std::size_t i = 0; i < alternatives.size(); ++i) {
            out += (i == 0 ? "" : "|") + alternatives[i];
        }
        return out + ")";
    }

    // Takes "1..5" and "-3..3", and turns "5..1" into 1 to 5. Each side must be a whole number
    // with nothing left over, so "1..5x" and "1.." give none.
    static std::optional<NumberRange> number_range(std::string_view text) {
        const std::size_t dots = text.find("..");
        if (dots == std::string_view::npos) {
            return std::nullopt;
        }
        NumberRange range{};
        auto parse = [](std::string_view part, long long& value) {
            const char* end = part.data() + part.size();
            auto [ptr, error] = std::from_chars(part.data(), end, value);
            return error == std::errc() && ptr == end && !part.empty();
        };
        if (!parse(text.substr(0, dots), range.low) || !parse(text.substr(dots + 2), range.high)) {
            return std::nullopt;
        }
        if (range.low > range.high) {
            std::swap(range.low, range.high);
        }
        return range;
    }

    std::string_view glob_;
    std::size_t at_ = 0;
    std::string pattern_;
    std::vector<NumberRange> ranges_;
};

std::string trim(std::string_view text) {
    // std::getline leaves the '\r' of a CRLF line ending in place, so it is trimmed like a space.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Refuses trailing text ("4px") and anything outside 1 to MAX_WIDTH. Zero must not get through,
// because the indenting code divides by these widths.
std::optional<int> width_value(const std::string& value) {
    int n = 0;
    auto [ptr, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || ptr != value.data() + value.size() || n < 1 || n > MAX_WIDTH) {
        return std::nullopt;
    }
    return n;
}

// What one `.editorconfig` sets. size_is_tab remembers `indent_size = tab` until the whole file
// has been read, since tab_width may come later in it.
struct Settings {
    EditorConfigIndent indent;
    bool size_is_tab = false;
    bool root = false;
};

// Later calls overwrite earlier ones, which lets later sections win. An unknown key or value
// changes nothing. A size given as a number and size_is_tab replace each other, so they are not
// both set.
void apply(Settings& settings, const std::string& key, const std::string& value) {
    EditorConfigIndent& indent = settings.indent;
    if (key == "indent_style" && (value == "tab" || value == "space")) {
        indent.tabs = value == "tab";
    } else if (key == "indent_size") {
        if (value == "tab") {
            settings.size_is_tab = true;
            indent.size.reset();
        } else if (auto n = width_value(value)) {
            indent.size = n;
            settings.size_is_tab = false;
        }
    } else if (key == "tab_width") {
        if (auto n = width_value(value)) {
            indent.tab_width = n;
        }
    }
}

// Reads one `.editorconfig`, applying the sections that match `relative` over `settings`;
// false when there is no such file.
bool read_one(const fs::path& config, const std::string& relative, Settings& settings) {
    std::error_code error;
    // When file_size fails it returns the largest value of its type, so this comparison refuses
    // that case too.
    if (!fs::is_regular_file(config, error) || fs::file_size(config, error) > MAX_FILE) {
        return false;
    }
    std::ifstream in(config, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string line;
    bool in_preamble = true;
    bool matches = false;
    while (std::getline(in, line)) {
        const std::string text = trim(line);
        if (text.empty() || text[0] == '#' || text[0] == ';') {
            continue;
        }
        if (text.front() == '[' && text.back() == ']') {
            in_preamble = false;
            // The first and last characters differ, so the text has at least two and the length
            // cannot wrap around. Each header decides `matches` anew for the lines up to the next
            // one; a name that is too long matches nothing.
            const std::string glob = text.substr(1, text.size() - 2);
            matches = glob.size() <= MAX_GLOB && editorconfig_glob_matches(glob, relative);
            continue;
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = lower(trim(std::string_view(text).substr(0, equals)));
        const std::string value = lower(trim(std::string_view(text).substr(equals + 1)));
        // `root` counts only before the first section header; inside a section it goes to apply,
        // which ignores it.
        if (in_preamble && key == "root") {
            settings.root = value == "true";
        } else if (matches) {
            apply(settings, key, value);
        }
    }
    return true;
}

// Fills what `nearer` leaves unset from `farther`.
void fill_from(EditorConfigIndent& nearer, const EditorConfigIndent& farther) {
    // This asks whether a value is set, not whether it is true, so a nearer choice of spaces is
    // not replaced by tabs from farther up.
    if (!nearer.tabs) {
        nearer.tabs = farther.tabs;
    }
    if (!nearer.size) {
        nearer.size = farther.size;
    }
    if (!nearer.tab_width) {
        nearer.tab_width = farther.tab_width;
    }
}

}  // namespace

bool editorconfig_glob_matches(std::string_view glob, std::string_view relative) {
    const bool anchored = glob.find('/') != std::string_view::npos;
    if (!glob.empty() && glob.front() == '/') {
        glob.remove_prefix(1);
    }
    GlobPattern converted(glob);
    RE2::Options options;
    options.set_log_errors(false);
    options.set_dot_nl(true);
    const RE2 re((anchored ? "" : "(?:.*/)?") + converted.pattern(), options);
    // A set such as "[z-a]" gives a pattern that RE2 rejects, and the glob then matches nothing.
    if (!re.ok()) {
        return false;
    }
    const std::size_t groups = converted.ranges().size();
    std::vector<std::string> numbers(groups);
    std::vector<RE2::Arg> args;
    args.reserve(groups);
    for (std::string& number : numbers) {
        args.emplace_back(&number);
    }
    // RE2 takes pointers to the Args, which in turn point into `numbers`, so neither vector may
    // grow after this.
    std::vector<const RE2::Arg*> arg_pointers;
    for (RE2::Arg& arg : args) {
        arg_pointers.push_back(&arg);
    }
    if (!RE2::FullMatchN(relative, re, arg_pointers.data(), static_cast<int>(groups))) {
        return false;
    }
    for (std::size_t i = 0; i < groups; ++i) {
        long long n = 0;
        const std::string& text = numbers[i];
        // std::from_chars accepts a '-' but not a '+', so a plus sign is skipped. With {1..5},
        // "+3" is read as 3 and passes, while "7" fits the pattern but fails the range.
        const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
        std::from_chars(begin, text.data() + text.size(), n);
        if (n < converted.ranges()[i].low || n > converted.ranges()[i].high) {
            return false;
        }
    }
    return true;
}

EditorConfigIndent read_editorconfig(const fs::path& file) {
    EditorConfigIndent result;
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    if (error) {
        return result;
    }
    // For /p/src/a.c the first round looks in /p/src with the relative path "a.c", the next in /p
    // with "src/a.c".
    for (fs::path folder = absolute.parent_path();; folder = folder.parent_path()) {
        Settings settings;
        const std::string relative =
            orva::paths::utf8(fs::path(absolute.lexically_relative(folder).generic_string()));
        if (read_one(folder / ".editorconfig", relative, settings)) {
            // Done once the file has been read to its end: `indent_size = tab` followed by
            // `tab_width = 8` gives a size of 8.
            if (settings.size_is_tab && !settings.indent.size) {
                settings.indent.size = settings.indent.tab_width;
            }
            // Merged before the root check, so a file that says `root = true` still adds its own
            // settings.
            fill_from(result, settings.indent);
            if (settings.root) {
                break;
            }
        }
        // The parent of the top folder is that folder itself, which ends the climb.
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return result;
}

IndentStyle indent_for_file(const std::optional<fs::path>& file, std::string_view text) {
    IndentStyle style = detect_indent(text);
    if (!file) {
        return style;
    }
    const EditorConfigIndent config = read_editorconfig(*file);
    // The tab width comes first because the width of a tab level is copied from it below.
    if (config.tab_width) {
        style.tab_width = *config.tab_width;
    }
    if (config.tabs) {
        style.tabs = *config.tabs;
        if (style.tabs && !config.size) {
            style.width = style.tab_width;
        }
    }
    if (config.size) {
        style.width = *config.size;
    }
    // Covers tabs that were detected rather than configured: detection gives a width of 8, and a
    // lone `tab_width = 4` has to bring the level down to 4 too.
    if (style.tabs && !config.size) {
        style.width = style.tab_width;
    }
    return style;
}

}  // namespace quillbox
