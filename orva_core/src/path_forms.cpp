#include "orva_core/path_forms.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <system_error>
#include <vector>

#include "orva_core/unicode.h"
#include "path_settled.h"

namespace fs = std::filesystem;

namespace orva::paths {
namespace {

// A path text taken apart: what comes before the components ("C:\", "\\server\share", "/"
// or nothing) and the components themselves, "." and empty ones already left out.
struct Parts {
    std::string head;
    std::vector<std::string_view> components;
};

Parts split(std::string_view path, Style style) {
    const bool windows = style == Style::windows;
    const char separator = windows ? '\\' : '/';
    auto is_separator = [windows](char c) { return c == '/' || (windows && c == '\\'); };
    auto next_token = [&](size_t& pos) {
        while (pos < path.size() && is_separator(path[pos])) {
            ++pos;
        }
        const size_t start = pos;
        while (pos < path.size() && !is_separator(path[pos])) {
            ++pos;
        }
        return path.substr(start, pos - start);
    };

    Parts parts;
    size_t pos = 0;
    if (windows && path.size() > 2 && is_separator(path[0]) && is_separator(path[1]) &&
        !is_separator(path[2])) {
        // A UNC name: the server and the share together act as the drive.
        parts.head = "\\\\";
        parts.head += next_token(pos);
        if (const auto share = next_token(pos); !share.empty()) {
            parts.head += separator;
            parts.head += share;
        }
    } else if (windows && path.size() >= 2 && path[1] == ':' &&
               std::isalpha(static_cast<unsigned char>(path[0]))) {
        parts.head = path.substr(0, 2);
        pos = 2;
    }
    if (pos < path.size() && is_separator(path[pos])) {
        parts.head += separator;  // the root: every leading separator collapses into one
    }
    while (pos < path.size()) {
        const auto component = next_token(pos);
        if (!component.empty() && component != ".") {
            parts.components.push_back(component);
        }
    }
    return parts;
}

// The head of `parts` for comparing roots: a share is its own root, with or without the
// separator after it.
std::string_view root_of(const Parts& parts) {
    std::string_view head = parts.head;
    if (head.starts_with("\\\\") && head.size() > 2 && head.back() == '\\') {
        head.remove_suffix(1);
    }
    return head;
}

bool same_text(std::string_view a, std::string_view b, Style style) {
    if (style == Style::windows) {
        // Unicode case folding, as for every other case-blind comparison of the system.
        return unicode::to_lower(a) == unicode::to_lower(b);
    }
    return a == b;
}

fs::path without_trailing_separator(fs::path path) {
    if (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    return path;
}

// Resolves every link along `path` (absolute), dangling ones included: a link that points
// nowhere yet still decides where a file written through it lands. std::weakly_canonical
// stops at the first missing component and would leave such a link in place.
std::optional<fs::path> resolve_links(const fs::path& path) {
    constexpr int max_links = 40;  // as the kernel's own limit for a chain of links
    std::deque<fs::path> pending;
    for (const auto& component : path.relative_path()) {
        pending.push_back(component);
    }
    fs::path done = path.root_path();
    int links = 0;
    std::error_code error;
    while (!pending.empty()) {
        const fs::path component = pending.front();
        pending.pop_front();
        if (component.empty() || component == ".") {
            continue;
        }
        if (component == "..") {
            // `done` holds no links, so its lexical parent is its real one.
            done = done.has_relative_path() ? done.parent_path() : done;
            continue;
        }
        const fs::path next = done / component;
        if (!fs::is_symlink(fs::symlink_status(next, error))) {
            done = next;
            continue;
        }
        const fs::path target = fs::read_symlink(next, error);
        if (error || ++links > max_links) {
            return std::nullopt;
        }
        const fs::path rest = target.is_absolute() ? target.relative_path() : target;
        if (target.is_absolute()) {
            done = target.root_path();
        }
        std::vector<fs::path> front(rest.begin(), rest.end());
        pending.insert(pending.begin(), front.begin(), front.end());
    }
    return done;
}

}  // namespace

std::string utf8(const fs::path& path) {
    if constexpr (platform::is_windows) {
        // A path joined from parts ("vault" / "wiki/hot.md") keeps each part's separators:
        // every path text the system gives out is in the preferred form.
        const auto text = fs::path(path).make_preferred().u8string();
        return std::string(text.begin(), text.end());
    } else {
        return path.string();
    }
}

fs::path from_utf8(std::string_view text) {
    if constexpr (platform::is_windows) {
        return fs::path(std::u8string(text.begin(), text.end()));
    } else {
        return fs::path(std::string(text));
    }
}

std::string normal_form(std::string_view path, Style style) {
    const Parts parts = split(path, style);
    const char separator = style == Style::windows ? '\\' : '/';
    std::string out = parts.head;
    for (size_t i = 0; i < parts.components.size(); ++i) {
        if (i > 0 || (!out.empty() && out.back() != separator && out.back() != ':')) {
            out += separator;
        }
        out += parts.components[i];
    }
    if (out.empty() && !path.empty()) {
        return ".";  // "." and "./." name the current folder; they must not become ""
    }
    return out;
}

std::string last_component(std::string_view path, Style style) {
    const Parts parts = split(path, style);
    return parts.components.empty() ? std::string() : std::string(parts.components.back());
}

bool name_ends_with(std::string_view name, std::string_view suffix, Style style) {
    return name.size() >= suffix.size() &&
           same_text(name.substr(name.size() - suffix.size()), suffix, style);
}

fs::path canonical_absolute(const fs::path& path) {
    std::error_code error;
    // The empty path names the working directory, as "." does.
    fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, error);
    if (error) {
        absolute = path;
    }
    const std::optional<fs::path> resolved = resolve_links(absolute);
    if (!resolved) {
        return without_trailing_separator(absolute.lexically_normal());
    }
    // The platform's own pass settles what the walk above does not know (junctions, short
    // names and letter case on Windows); on a POSIX path without links it changes nothing.
    return without_trailing_separator(settled(*resolved));
}

std::string system_spelling(std::string_view path) {
    const std::optional<fs::path> spelled = spelled_by_system(from_utf8(path));
    if (!spelled || !spelled->is_absolute()) {
        return std::string(path);
    }
    return utf8(without_trailing_separator(*spelled));
}

bool same_path(std::string_view a, std::string_view b, Style style) {
    return same_text(normal_form(a, style), normal_form(b, style), style);
}

bool is_within(const fs::path& path, const fs::path& root, Style style) {
    const std::string path_text = utf8(path);
    const std::string root_text = utf8(root);
    const Parts path_parts = split(path_text, style);
    const Parts root_parts = split(root_text, style);
    if (root_parts.head.empty() && root_parts.components.empty()) {
        return false;
    }
    if (path_parts.components.size() < root_parts.components.size() ||
        !same_text(root_of(path_parts), root_of(root_parts), style)) {
        return false;
    }
    for (size_t i = 0; i < root_parts.components.size(); ++i) {
        if (!same_text(path_parts.components[i], root_parts.components[i], style)) {
            return false;
        }
    }
    return true;
}

}  // namespace orva::paths
