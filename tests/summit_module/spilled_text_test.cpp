#include "summit_module/spilled_text.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace summit_module {
namespace {

// Pieces appended, then read back in steps that end inside the file part, on the border and
// inside the memory part: the bytes come back whole and in order whatever the memory limit.
TEST(SpilledText, ReadsBackWhatWasAppendedInStepsAtAnyMemoryLimit) {
    std::string expected;
    std::vector<std::string> pieces;
    for (int i = 0; i < 200; ++i) {
        pieces.push_back(
            std::string(static_cast<std::size_t>(i % 7), static_cast<char>('a' + i % 26)) + '|');
        expected += pieces.back();
    }
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{10},
                                    std::size_t{100}, std::size_t{1} << 20}) {
        SpilledText text(limit);
        for (const std::string& piece : pieces) {
            text.append(piece);
        }
        ASSERT_EQ(text.size(), expected.size());
        std::string read;
        const auto into = [&](std::string_view piece) { read += piece; };
        for (const std::size_t end : {std::size_t{0}, std::size_t{3}, std::size_t{57},
                                      std::size_t{57}, expected.size() - 5, expected.size() + 9}) {
            text.read_up_to(end, into);
            EXPECT_EQ(read, expected.substr(0, end)) << "limit " << limit << ", up to " << end;
        }
        EXPECT_THROW(text.append("late"), std::logic_error);
    }
}

TEST(SpilledText, NothingAppendedReadsAsNothing) {
    SpilledText text(0);
    std::string read;
    text.read_up_to(10, [&](std::string_view piece) { read += piece; });
    EXPECT_EQ(text.size(), 0u);
    EXPECT_EQ(read, "");
}

}  // namespace
}  // namespace summit_module
