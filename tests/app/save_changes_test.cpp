// What a save would change beyond the edits, for both platforms' line ends.

#include "app/core/save_changes.h"

#include <gtest/gtest.h>

namespace quillbox {
namespace {

TEST(SaveChangesNote, NamesEachKindOfChangeForTheLineEndWritten) {
    const std::string prefix = "Saving rewrites f.txt beyond your edits: ";
    struct Case {
        std::string bytes;
        std::string line_end;
        std::string note;  // without the prefix; empty for none
    } cases[] = {
        {"plain\nunix\n", "\n", ""},
        {"plain\r\ndos\r\n", "\r\n", ""},
        {"", "\n", ""},
        {"already \xef\xbf\xbd valid\n", "\n", ""},
        {"a\r\nb\r\n", "\n", "2 CR LF line ends become LF."},
        {"a\nb\r\nc\n", "\r\n", "2 LF line ends become CR LF."},
        {"old\rmac\r", "\n", "2 lone CR line ends become LF."},
        {"one\rcr\r\n", "\r\n", "1 lone CR line end becomes CR LF."},
        {"caf\xe9\n", "\n", "1 byte sequence that is not UTF-8 becomes U+FFFD."},
        {"\xf0\x9f\x98\n\xff\xfe\r\n", "\n",  // a cut sequence, then two stray bytes
         "3 byte sequences that are not UTF-8 become U+FFFD; 1 CR LF line end becomes LF."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(save_changes_note("f.txt", c.bytes, c.line_end),
                  c.note.empty() ? "" : prefix + c.note);
    }
}

}  // namespace
}  // namespace quillbox
