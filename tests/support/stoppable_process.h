#pragma once

// A program that a test starts and then stops the way the system stops programs: asked to
// stop (SIGINT, SIGTERM; on Windows Ctrl+C on the program's own console) or ended at once
// (SIGKILL; on Windows TerminateProcess). The platform halves are
// stoppable_process_posix.cpp and stoppable_process_windows.cpp.

#include <memory>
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
    explicit StoppableProcess(const std::vector<std::string>& argv);
    // Ends the program at once when it still runs.
    ~StoppableProcess();
    StoppableProcess(const StoppableProcess&) = delete;
    StoppableProcess& operator=(const StoppableProcess&) = delete;

    bool started() const;
    bool running();
    void send(Stop stop);
    // True when the program ends within 10 s as `stop` ends a program that does not handle it.
    bool ends_as(Stop stop);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace orva::test
