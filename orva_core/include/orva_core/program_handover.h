#pragma once

// Handing the rest of a command over to a helper program of the package, so that the main
// program need not link what only that command uses (the Local Bridge's HTTP server).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orva {

// The helper program `name` of the running program: <program's folder>/<helper folder>/<name>
// (".exe" added on Windows), the same relative place in the build tree and in every
// installed tree. Empty when the executable's path cannot be read.
std::filesystem::path helper_program(std::string_view name);

// Runs `program` with `arguments` (argv[0] is the program's path) in place of this process,
// with its standard streams and working folder: on POSIX systems the process image is
// replaced, so the process id, and the signals sent to it, stay; on Windows the program runs
// as a child on the same console and this process exits with its exit code. Returns only by
// throwing std::runtime_error naming the program and the system's reason when it cannot be
// started.
[[noreturn]] void hand_over_to(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments);

}  // namespace orva
