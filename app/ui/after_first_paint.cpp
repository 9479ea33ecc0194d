#include "app/ui/after_first_paint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace quillbox {

namespace {

// Watches one window for its first paint, then hands the work to the next turn of the event
// loop (the window's children paint in the same pass as the window) and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, QObject* context, std::function<void()> work)
        : QObject(context), window_(window), work_(std::move(work)) {
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(work_));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> work_;
};

}  // namespace

void after_first_paint(QWidget* window, QObject* context, std::function<void()> work) {
    new FirstPaintWatch(window, context, std::move(work));
}

}  // namespace quillbox
