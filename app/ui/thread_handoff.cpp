#include "app/ui/thread_handoff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <utility>

namespace quillbox {

namespace {

// One counter for every handoff: the side that hands over adds to it with release order, the
// side that takes over reads it with acquire order.
std::atomic<unsigned long> handoffs{0};

void hand_over() {
    handoffs.fetch_add(1, std::memory_order_release);
}

void take_over() {
    (void)handoffs.load(std::memory_order_acquire);
}

class HandedOverTask final : public QRunnable {
public:
    explicit HandedOverTask(std::function<void()> task) : task_(std::move(task)) { hand_over(); }

    void run() override {
        take_over();
        task_();
        task_ = nullptr;  // what the task holds goes on this thread, before the pool is told
        hand_over();
    }

private:
    std::function<void()> task_;
};

const QEvent::Type CALL_LATER = static_cast<QEvent::Type>(QEvent::registerEventType());

class CallEvent final : public QEvent {
public:
    explicit CallEvent(std::function<void()> call) : QEvent(CALL_LATER), call_(std::move(call)) {
        hand_over();
    }

    void deliver() { call_(); }

private:
    std::function<void()> call_;
};

// Receives the calls on the GUI thread.
class CallReceiver final : public QObject {
public:
    bool event(QEvent* event) override {
        take_over();
        if (event->type() == CALL_LATER) {
            static_cast<CallEvent*>(event)->deliver();
            return true;
        }
        return QObject::event(event);
    }
};

CallReceiver* call_receiver() {
    // Never destroyed: calls may still be posted while the program ends.
    static CallReceiver* receiver = [] {
        auto* r = new CallReceiver;
        r->moveToThread(QCoreApplication::instance()->thread());
        return r;
    }();
    return receiver;
}

}  // namespace

void start_in_background(QThreadPool* pool, std::function<void()> task) {
    pool->start(new HandedOverTask(std::move(task)));
}

void call_later(std::function<void()> call) {
    QCoreApplication::postEvent(call_receiver(), new CallEvent(std::move(call)));
}

void took_over_from_pool() {
    take_over();
}

}  // namespace quillbox
