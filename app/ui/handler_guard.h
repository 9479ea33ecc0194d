#pragma once

// Runs a window handler so that an error it does not catch ends that handler only: the error
// goes to the standard error stream and the window stays usable.

#include <functional>
#include <string_view>

namespace quillbox {

// Runs `handler`; returns false when it ended with an error, after writing
// "quillbox: <name>: <error>" to standard error.
bool run_handler(std::string_view name, const std::function<void()>& handler);

}  // namespace quillbox
