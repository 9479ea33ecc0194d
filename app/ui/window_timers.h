#pragma once

// How long the window's timers wait. The defaults are the editor's own; a test hands shorter
// ones, so that it sees a timer's work done without waiting seconds for it.

#include <chrono>

namespace quillbox {

struct WindowTimers {
    // The policy label reads the policy file again this often.
    std::chrono::milliseconds policy_refresh{5000};
    // A burst of changes on disk settles this long before the window looks: long enough for a
    // program that truncates and then writes to finish, short enough that the user sees the
    // change at once.
    std::chrono::milliseconds file_settle{200};
    // Where the system cannot watch the file, it is looked at this often.
    std::chrono::milliseconds file_poll{2000};
    // The unsaved text is kept once the typing has paused this long,
    std::chrono::milliseconds recovery_pause{1500};
    // and at least this often during a long stretch of typing.
    std::chrono::milliseconds recovery_longest_wait{5000};
};

}  // namespace quillbox
