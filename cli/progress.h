#pragma once

// What long work is doing, for the person at the terminal.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace orva::cli {

// While it lives, one line on standard error says what runs and for how long ("orva: pushing
// sync events... 3 s"), rewritten in place; the line is cleared when the work ends. Nothing
// at all is written when `shown` is false (--quiet, or standard error not a terminal), so that
// logs and pipes never see it.
class Progress {
public:
    Progress(bool shown, std::string what);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    void show_until_done();

    std::string what_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread writer_;
};

}  // namespace orva::cli
