#pragma once

// Hands work to another thread: to a thread pool, or back to the GUI thread. Qt hands it over
// under locks of its own; Debian builds Qt without ThreadSanitizer, which cannot see those
// locks and would take every handoff for a data race. These calls add the same ordering in
// terms the sanitizer sees (an atomic release before the handoff, an acquire after it), at the
// cost of one atomic operation, so that a report in threaded work is a race of ours.

#include <QObject>
#include <QPointer>
#include <functional>

class QThreadPool;

namespace quillbox {

// Runs `task` on one of `pool`'s threads. Everything `task` holds is released on that thread
// before the pool counts it as done.
void start_in_background(QThreadPool* pool, std::function<void()> task);

// Calls `call` on the GUI thread once the event loop gets to it; `call` is released there.
// Safe from any thread.
void call_later(std::function<void()> call);

// Calls `call` with the object that `context` points to, on the GUI thread once the event loop
// gets to it, unless the object has gone by then.
template <typename T, typename Call>
void call_later(QPointer<T> context, Call call) {
    call_later([context = std::move(context), call = std::move(call)]() mutable {
        if (context) {
            call(*context);
        }
    });
}

// After waiting for a pool to be done (QThreadPool::waitForDone): what its tasks wrote is
// seen from here on.
void took_over_from_pool();

}  // namespace quillbox
