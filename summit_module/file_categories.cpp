#include "summit_module/file_categories.h"

#include <unordered_map>

#include "orva_core/unicode.h"

namespace summit_module {

namespace {

// Every extension of the sets with its category: a scan classifies every file it records, and
// one look-up costs less than comparing with each extension in turn.
class Categories {
public:
    Categories() {
        // In the order of precedence: the first set that holds an extension names it.
        add(IMAGE_EXTENSIONS, "image");
        add(AUDIO_EXTENSIONS, "audio");
        add(VIDEO_EXTENSIONS, "video");
        add(FONT_EXTENSIONS, "font");
        add(BINARY_EXTENSIONS, "binary");
        add(TEXT_EXTENSIONS, "text");
    }

    std::string_view of(std::string_view lowered) const {
        const auto found = by_extension_.find(lowered);
        return found == by_extension_.end() ? "other" : found->second;
    }

private:
    template <std::size_t N>
    void add(const std::array<std::string_view, N>& set, std::string_view category) {
        for (std::string_view extension : set) {
            by_extension_.emplace(extension, category);  // an earlier set's entry stays
        }
    }

    std::unordered_map<std::string_view, std::string_view> by_extension_;
};

}  // namespace

std::string file_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    return orva::unicode::to_lower(name.substr(dot));
}

std::string _classify_file_extension(std::string_view extension) {
    static const Categories categories;
    return std::string(categories.of(orva::unicode::to_lower(extension)));
}

}  // namespace summit_module
