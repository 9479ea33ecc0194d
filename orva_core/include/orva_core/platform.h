#pragma once

// The few rules in which Windows and other systems differ, each stated once. Code elsewhere
// asks these instead of testing the platform itself.

#include <string_view>

namespace orva::platform {

#ifdef _WIN32
inline constexpr bool is_windows = true;
#else
inline constexpr bool is_windows = false;
#endif

#ifdef __APPLE__
inline constexpr bool is_apple = true;
#else
inline constexpr bool is_apple = false;
#endif

// Written text files end their lines with this.
inline constexpr std::string_view line_end = is_windows ? "\r\n" : "\n";

// The preferred separator of the native path form.
inline constexpr char path_separator = is_windows ? '\\' : '/';

// What separates the folders of PATH.
inline constexpr char path_list_separator = is_windows ? ';' : ':';

// The file name suffix of programs.
inline constexpr std::string_view executable_suffix = is_windows ? ".exe" : "";

// Path equality and containment ignore letter case on Windows only.
inline constexpr bool paths_ignore_case = is_windows;

// Windows and macOS show windows through their own platform; elsewhere (X11, Wayland) a
// program finds its display server through the environment.
inline constexpr bool display_named_by_environment = !is_windows && !is_apple;

}  // namespace orva::platform
