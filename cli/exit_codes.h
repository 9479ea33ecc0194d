#pragma once

// orva's exit codes, as main returns them and as --help and the manual page list them.

#include <array>
#include <string>

#include <CLI/CLI.hpp>

namespace orva::cli {

inline constexpr int exit_failure = 1;
inline constexpr int exit_wrong_call = 2;

struct ExitCode {
    int code;
    const char* meaning;
};

inline constexpr std::array<ExitCode, 3> EXIT_CODES{{
    {0, "the command did what it was asked"},
    {exit_failure,
     "it failed, or its result reports a failure: a record with status \"error\" or success "
     "false, an HTTP status of 400 or more, sync events that could not be pushed"},
    {exit_wrong_call,
     "a wrong call: an unknown command or option, a missing argument, an argument that is not "
     "of the kind the command needs"},
}};

// Adds the list of exit codes to the help of `command` and of every command below it.
void add_exit_codes_to_help(CLI::App& command);

}  // namespace orva::cli
