#pragma once

// The switches that keep git from starting any program named by a scanned repository. The
// repository is outside input: its own configuration can name programs (a file-system
// monitor, filters, signature checkers, hooks, transports) that git would start while it
// only reads. Every git run of the scanner carries these switches.

#include <optional>
#include <string>
#include <vector>

namespace summit_module {

// The options that go between "git" and the command: no pager, no optional index writes
// (so no hook that follows them), and "-c" overrides for every setting that names a program
// git may start while reading status, branch and log.
std::vector<std::string> git_guard_switches();

// The key pattern whose names `git config -z --name-only --get-regexp` must list so that
// git_driver_switches can switch off the repository's own filter and diff drivers.
inline constexpr const char* GIT_DRIVER_KEY_PATTERN = "^(filter|diff)\\.";

// "-c" overrides that switch off each filter and diff driver named in `config_names`, the
// NUL-separated output of `git config -z --name-only --get-regexp GIT_DRIVER_KEY_PATTERN`.
// std::nullopt when a driver's name cannot be written in a "-c" override (it holds "=" or a
// control character, or is not UTF-8): a command that may start such a driver must not run.
std::optional<std::vector<std::string>> git_driver_switches(const std::string& config_names);

}  // namespace summit_module
