/*
 * Checks the two steps that sort a file by name: the name yields a lower-cased extension, and the
 * extension yields the category of the set that holds it, or "other".
 */
#include "summit_module/file_categories.h"

#include <gtest/gtest.h>

namespace summit_module {
namespace {

TEST(FileExtension, FromTheLastDotLowerCased) {
    // A dot that opens the name starts no extension, so ".gitignore" gives "" while ".config.json"
    // still gives ".json".
    const std::pair<const char*, const char*> cases[] = {
        {"main.CPP", ".cpp"}, {"archive.tar.gz", ".gz"},
        {".gitignore", ""},   {".config.json", ".json"},
        {"Makefile", ""},     {"trailing.", "."},
        {"ФОТО.JPG", ".jpg"}, {"", ""},
    };
    for (const auto& [name, extension] : cases) {
        EXPECT_EQ(file_extension(name), extension) << name;
    }
}

TEST(FileCategory, TheFirstSetThatHoldsTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {".PNG", "image"},  {".svg", "image"},  {".flac", "audio"}, {".webm", "video"},
        {".woff2", "font"}, {".so", "binary"},  {".DB", "binary"},  {".tsx", "text"},
        {".ps1", "text"},   {".docx", "other"}, {"", "other"},      {"png", "other"},
    };
    for (const auto& [extension, category] : cases) {
        EXPECT_EQ(_classify_file_extension(extension), category) << extension;
    }
}

TEST(FileCategory, EveryMemberOfASetFallsInItsOwnCategory) {
    // An extension listed in two sets would be reported under one category only, so the other
    // set's check would fail.
    const auto check = [](const auto& set, const char* category) {
        for (std::string_view extension : set) {
            EXPECT_EQ(_classify_file_extension(extension), category) << extension;
        }
    };
    check(IMAGE_EXTENSIONS, "image");
    check(AUDIO_EXTENSIONS, "audio");
    check(VIDEO_EXTENSIONS, "video");
    check(FONT_EXTENSIONS, "font");
    check(BINARY_EXTENSIONS, "binary");
    check(TEXT_EXTENSIONS, "text");
}

}  // namespace
}  // namespace summit_module
