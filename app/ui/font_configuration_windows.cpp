#include "app/ui/font_configuration.h"

namespace quillbox {

std::future<void> read_font_configuration() {
    // Qt asks the system for its fonts: nothing is read ahead.
    return std::async(std::launch::deferred, [] {});
}

}  // namespace quillbox
