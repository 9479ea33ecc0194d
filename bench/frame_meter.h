#pragma once

// The worst frame of the window's event loop while some work runs: the longest gap between
// two turns of a timer that asks for one every millisecond, and the most time the GUI thread
// spent on a processor within one frame. On a machine shared with other work the thread
// waits for a processor now and then; the second figure leaves that wait out.

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace quillbox::bench {

// The processor time of the calling thread so far, in milliseconds.
inline double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Frames {
    double worst_ms = 0;      // the longest frame
    double worst_cpu_ms = 0;  // the most processor time of one frame
};

// Starts `action` from the event loop (so that its own time on the GUI thread counts as a
// frame) and turns the loop until `done`.
inline Frames frames_while(const std::function<void()>& action, const std::function<bool()>& done) {
    Frames frames;
    QElapsedTimer frame;
    double frame_cpu_start = 0;
    auto end_frame = [&] {
        const double cpu = thread_cpu_ms();
        frames.worst_ms =
            std::max(frames.worst_ms, static_cast<double>(frame.nsecsElapsed()) / 1e6);
        frames.worst_cpu_ms = std::max(frames.worst_cpu_ms, cpu - frame_cpu_start);
        frame.restart();
        frame_cpu_start = cpu;
    };
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, end_frame);
    bool started = false;
    QTimer::singleShot(0, [&] {
        action();
        started = true;
    });
    frame.start();
    frame_cpu_start = thread_cpu_ms();
    tick.start();
    while (!started || !done()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // The frame in which the work ended.
    QApplication::processEvents();
    end_frame();
    return frames;
}

}  // namespace quillbox::bench
