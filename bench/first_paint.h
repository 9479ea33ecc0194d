#pragma once

// The moment a window is first on screen, for the start-up comparison: the launching script
// puts its clock reading (CLOCK_REALTIME, in nanoseconds) into FIRST_PAINT_T0 just before it
// starts the program; once the window has painted, the program prints the milliseconds since
// then and ends at once, so that no teardown is counted.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace quillbox::bench {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After the rest of this paint: the children draw in the same pass.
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

}  // namespace quillbox::bench
