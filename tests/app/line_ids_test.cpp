// Line numbering for the diff: equal lines share an id however far the table has grown.

#include "app/core/line_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quillbox {
namespace {

TEST(LineIds, EqualLinesKeepTheirIdsWhileTheTableGrows) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i)
        texts.push_back("line " + std::to_string(i) + "\n");
    texts.push_back("line 0");  // the same text without its line end is another line
    std::vector<std::string_view> lines(texts.begin(), texts.end());

    LineIds table(4);  // far too small: it grows many times on the way
    std::vector<int> first;
    table.append_ids(lines, first);
    ASSERT_EQ(first.size(), lines.size());
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        EXPECT_EQ(first[i], i) << lines[i];

    std::vector<std::string_view> again(lines.rbegin(), lines.rend());
    std::vector<int> second;
    table.append_ids(again, second);
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(second[i], first[lines.size() - 1 - i]) << again[i];
    EXPECT_EQ(table.id_of("line 2500\n"), 2500);
    EXPECT_EQ(table.id_of("a line not seen\n"), static_cast<int>(lines.size()));
}

}  // namespace
}  // namespace quillbox
