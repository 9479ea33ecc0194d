#pragma once

// Whether the editor has a screen to show its window on.

#include <functional>
#include <optional>
#include <string>

namespace quillbox {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The one-line message to print when the program has no display to open its window on
// (on Linux and other X11 or Wayland systems: none of DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM is set, or all are empty); std::nullopt when it can go ahead. Windows and
// macOS always have their own platform.
std::optional<std::string> missing_display_message(const EnvironmentLookup& lookup);

}  // namespace quillbox
