#pragma once

// A command line given as one text (a tool request's `command`) is run by the system's own
// shell, which is the job of such a request: the shell, not we, splits and expands it.

#include <string>
#include <string_view>
#include <vector>

namespace orva::shell_command {

// The argument vector that hands `command` to the system shell: /bin/sh -c on POSIX
// systems, cmd.exe /d /s /c on Windows.
std::vector<std::string> argv(std::string_view command);

}  // namespace orva::shell_command
