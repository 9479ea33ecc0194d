#pragma once

// The worst frame of the window's event loop while some work runs: the longest gap between
// two turns of a timer that asks for one every millisecond.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace quillbox::bench {

// Starts `action` from the event loop (so that its own time on the GUI thread counts as a
// frame) and turns the loop until `done`; returns the longest gap in milliseconds.
inline double worst_frame_while(const std::function<void()>& action,
                                const std::function<bool()>& done) {
    double worst_ms = 0;
    QElapsedTimer frame;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst_ms = std::max(worst_ms, static_cast<double>(frame.nsecsElapsed()) / 1e6);
        frame.restart();
    });
    bool started = false;
    QTimer::singleShot(0, [&] {
        action();
        started = true;
    });
    frame.start();
    tick.start();
    while (!started || !done()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // The frame in which the work ended.
    QApplication::processEvents();
    worst_ms = std::max(worst_ms, static_cast<double>(frame.nsecsElapsed()) / 1e6);
    return worst_ms;
}

}  // namespace quillbox::bench
