#pragma once

// What saving a file would change in it beyond the user's edits: the editor holds text as
// UTF-8 with LF line ends, so a save writes every byte sequence that is not UTF-8 as U+FFFD
// and every line end as the platform's.

#include <string>
#include <string_view>

namespace quillbox {

// A sentence naming what saving the text read from `bytes` (the file's content, named `name`)
// would change when lines are written ending with `line_end` ("\n" or "\r\n"); empty when a
// save without edits would write the same bytes back.
std::string save_changes_note(std::string_view name, std::string_view bytes,
                              std::string_view line_end);

}  // namespace quillbox
