#pragma once

// The moment a program's first window is first on screen, for the start-up comparison: the
// launching script puts its clock reading (CLOCK_REALTIME, in nanoseconds) into
// FIRST_PAINT_T0 just before it starts the program; once a window has painted, the program
// prints the milliseconds since then and ends at once, so that no teardown is counted.
//
// A program includes this header in one file and names FIRST_PAINT_WATCH there: the watch is
// then installed as Qt's application object is made, on the application itself, whose
// filters see every event before the window's own filters and handlers do. So the report is
// queued ahead of any work that the window puts off until after its first paint.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace quillbox::bench {

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            seen_ = true;
            // After the rest of this paint: the children draw in the same pass, and the frame
            // is handed to the screen at its end.
            QTimer::singleShot(0, [] { report_and_exit(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void report_and_exit() {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const char* t0 = std::getenv("FIRST_PAINT_T0");
        const long long start = t0 != nullptr ? std::atoll(t0) : now;
        std::printf("%.3f\n", static_cast<double>(now - start) / 1e6);
        std::fflush(stdout);
        std::_Exit(0);
    }

    bool seen_ = false;
};

inline void watch_first_paint() {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaint(application));
}

}  // namespace quillbox::bench

#define FIRST_PAINT_WATCH                     \
    static void first_paint_watch() {         \
        quillbox::bench::watch_first_paint(); \
    }                                         \
    Q_COREAPP_STARTUP_FUNCTION(first_paint_watch)
