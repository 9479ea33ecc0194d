#include "summit_module/file_categories.h"

#include "orva_core/unicode.h"

namespace summit_module {

std::string file_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    return orva::unicode::to_lower(name.substr(dot));
}

std::string _classify_file_extension(std::string_view extension) {
    const std::string lowered = orva::unicode::to_lower(extension);
    if (contains(IMAGE_EXTENSIONS, lowered)) {
        return "image";
    }
    if (contains(AUDIO_EXTENSIONS, lowered)) {
        return "audio";
    }
    if (contains(VIDEO_EXTENSIONS, lowered)) {
        return "video";
    }
    if (contains(FONT_EXTENSIONS, lowered)) {
        return "font";
    }
    if (contains(BINARY_EXTENSIONS, lowered)) {
        return "binary";
    }
    if (contains(TEXT_EXTENSIONS, lowered)) {
        return "text";
    }
    return "other";
}

}  // namespace summit_module
