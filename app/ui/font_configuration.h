#pragma once

#include <future>

namespace quillbox {

// The system's font configuration, read on a worker: where fontconfig finds the fonts, reading
// its configuration files takes several milliseconds, which the worker spends while Qt starts.
// Waiting on the result is safe on every system; where Qt finds its fonts another way there is
// nothing to read ahead.
std::future<void> read_font_configuration();

}  // namespace quillbox
