#include <fontconfig/fontconfig.h>

#include "app/ui/font_configuration.h"

namespace quillbox {

std::future<void> read_font_configuration() {
    // Qt's own first use of fontconfig then finds the configuration loaded; a use that comes
    // first loads one itself and fontconfig keeps one of the two.
    return std::async(std::launch::async, [] { FcInit(); });
}

}  // namespace quillbox
