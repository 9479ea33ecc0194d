/*
 * Checks name-based UUIDs against fixed reference values and random ones by their form and
 * distinctness.
 */
#include "orva_core/uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace orva::uuid {
namespace {

TEST(UuidTest, V5UrlEqualsTheStandardValues) {
    // Values from python3's uuid.uuid5(uuid.NAMESPACE_URL, name).
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"http://example.com", "8c9ddcb0-8084-5a7f-a988-1095ab18b5df"},
        {"x", "4cd605e7-afa2-5360-b5b9-c5e9fb5c76f4"},
        {"", "1b4db7eb-4057-5ddf-91e0-36dec72071f5"},
        {"C:\\Users\\\xc3\xa9:wiki/a.md", "3c546850-eda6-5ef2-8aed-94eecca47521"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(v5_url(name), expected) << name;
    }
}

TEST(UuidTest, V4IsRandomVersion4Text) {
    // The 4 that opens the third group is the version; 8, 9, a or b opening the fourth gives the
    // variant bits 10.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = v4();
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // With 122 random bits, a repeat among 1000 values is practically impossible.
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace orva::uuid
