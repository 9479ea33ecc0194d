#pragma once

// Starting outside programs: an argument vector, never a shell.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orva::process {

// The program could not be started (not found, not executable).
class ProcessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program ran past its time-out and was killed.
class ProcessTimeout : public ProcessError {
public:
    using ProcessError::ProcessError;
};

struct Options {
    std::chrono::milliseconds timeout{10000};
    std::optional<std::filesystem::path> working_dir;
    bool capture_stderr = false;  // else the child's standard error is discarded
};

struct Result {
    int exit_code = -1;        // the exit status; -1 when ended by a signal
    std::string output;        // standard output as text (lossy UTF-8, line breaks as LF)
    std::string error_output;  // standard error, when captured
};

// Runs argv[0] (looked up on PATH) with the remaining arguments, without a console window on
// Windows, and waits for it. Its standard input is empty; it inherits no handle of ours but
// its output pipes. Throws ProcessError when it cannot start, ProcessTimeout after killing it
// and everything it started (its process group, on Windows its job) at the time-out.
Result run(const std::vector<std::string>& argv, const Options& options = {});

}  // namespace orva::process
