/*
 * Keeps one line on standard error up to date from a second thread while the owner does its work.
 * The constructor starts that thread only when the line is to be shown. The destructor sets done_
 * under lock_, wakes the thread and joins it, so the line is cleared before the destructor
 * returns.
 */
#include "cli/progress.h"

#include <chrono>
#include <iostream>

namespace orva::cli {

namespace {

// Quick work ends before the first line, so that it never flickers.
constexpr auto first_line_after = std::chrono::milliseconds(300);
constexpr auto line_every = std::chrono::milliseconds(500);

}  // namespace

Progress::Progress(bool shown, std::string what) : what_(std::move(what)) {
    if (shown) {
        writer_ = std::thread([this] { show_until_done(); });
    }
}

Progress::~Progress() {
    if (!writer_.joinable()) {
        return;
    }
    {
        // Setting the flag under the lock keeps the wake-up from falling between the thread's test
        // of done_ and its wait.
        const std::lock_guard<std::mutex> guard(lock_);
        done_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void Progress::show_until_done() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> guard(lock_);
    bool written = false;
    auto next = start + first_line_after;
    while (!wake_.wait_until(guard, next, [this] { return done_; })) {
        // Counts to the planned tick, not to the present time: ticks at 300, 800 and 1300 ms show
        // 0, 0 and 1 s.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(next - start).count();
        std::cerr << "\rorva: " << what_ << "... " << seconds << " s" << std::flush;
        written = true;
        next += line_every;
    }
    if (written) {
        std::cerr << "\r\033[K" << std::flush;  // back to the start of a cleared line
    }
}

}  // namespace orva::cli
