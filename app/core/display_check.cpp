/*
 * Asks the caller's lookup for three environment variables and returns a message only when none
 * holds a non-empty value; where the platform does not name its display that way, it returns none
 * without asking.
 */
#include "app/core/display_check.h"

#include "orva_core/platform.h"

namespace quillbox {

std::optional<std::string> missing_display_message(const EnvironmentLookup& lookup) {
    if constexpr (!orva::platform::display_named_by_environment) {
        return std::nullopt;
    } else {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            std::optional<std::string> value = lookup(name);
            if (value && !value->empty()) {
                return std::nullopt;
            }
        }
        return "quillbox: no display found (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are "
               "all unset); start it from a graphical desktop session";
    }
}

}  // namespace quillbox
