#pragma once

// The categories the project scanner sorts files into, by their extension.

#include <array>
#include <string>
#include <string_view>

namespace summit_module {

// Lower-case extensions with their leading dot; the sets do not overlap.
inline constexpr std::array<std::string_view, 8> IMAGE_EXTENSIONS = {
    ".bmp", ".gif", ".ico", ".jpeg", ".jpg", ".png", ".svg", ".webp"};
inline constexpr std::array<std::string_view, 5> AUDIO_EXTENSIONS = {".flac", ".m4a", ".mp3",
                                                                     ".ogg", ".wav"};
inline constexpr std::array<std::string_view, 5> VIDEO_EXTENSIONS = {".avi", ".mkv", ".mov", ".mp4",
                                                                     ".webm"};
inline constexpr std::array<std::string_view, 4> FONT_EXTENSIONS = {".otf", ".ttf", ".woff",
                                                                    ".woff2"};
inline constexpr std::array<std::string_view, 7> BINARY_EXTENSIONS = {
    ".bin", ".dat", ".db", ".dll", ".dylib", ".exe", ".so"};
inline constexpr std::array<std::string_view, 27> TEXT_EXTENSIONS = {
    ".bat",  ".c",   ".cfg",  ".cpp", ".cs",   ".css", ".go",  ".h",    ".hpp",
    ".html", ".ini", ".java", ".js",  ".json", ".jsx", ".md",  ".ps1",  ".py",
    ".rs",   ".sh",  ".toml", ".ts",  ".tsx",  ".txt", ".xml", ".yaml", ".yml"};

// True when `extension` is one of `set`.
template <std::size_t N>
constexpr bool contains(const std::array<std::string_view, N>& set, std::string_view extension) {
    for (std::string_view member : set) {
        if (member == extension) {
            return true;
        }
    }
    return false;
}

// The extension of a file name: from its last dot, lower-cased; empty when no dot follows the
// name's first character (".gitignore" has none).
std::string file_extension(std::string_view name);

// "image", "audio", "video", "font", "binary", "text" or "other", from the first set (in this
// order) that holds the lower-cased extension.
std::string _classify_file_extension(std::string_view extension);

}  // namespace summit_module
