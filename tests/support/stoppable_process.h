#pragma once

// A program that a test starts and then stops the way the system stops programs: asked to
// stop (SIGINT, SIGTERM; on Windows Ctrl+C on the program's own console) or ended at once
// (SIGKILL; on Windows TerminateProcess). The platform halves are
// stoppable_process_posix.cpp and stoppable_process_windows.cpp.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orva::test {

enum class Stop {
    interrupt,  // SIGINT; Ctrl+C on Windows
    terminate,  // SIGTERM; Windows has no such request
    kill,       // SIGKILL; TerminateProcess on Windows
};

// The ways of stopping that this system has, in the order of the enumeration.
std::vector<Stop> stops_of_this_system();

// The name of a way of stopping, for test traces.
std::string name_of(Stop stop);

class StoppableProcess {
public:
    // Starts argv[0] (a path) with the other arguments, with the stop requests at their
    // defaults (a test runner may have started us with them ignored, which a child inherits).
    // With `output`, the program's standard output and standard error go to that file.
    explicit StoppableProcess(const std::vector<std::string>& argv,
                              const std::filesystem::path& output = {});
    // Ends the program at once when it still runs.
    ~StoppableProcess();
    StoppableProcess(const StoppableProcess&) = delete;
    StoppableProcess& operator=(const StoppableProcess&) = delete;

    bool started() const;
    bool running();
    void send(Stop stop);
    // True when the program ends within 10 s as `stop` ends a program that does not handle it.
    bool ends_as(Stop stop);
    // The exit code when the program exits by itself within `time`; std::nullopt when it
    // still runs then or was ended by a signal.
    std::optional<int> exit_code_within(std::chrono::milliseconds time);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace orva::test
