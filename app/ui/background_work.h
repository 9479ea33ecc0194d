#pragma once

// Work that may wait (on the Local Bridge, the AI service, or a lock of the shared database)
// runs on threads of its own, so that the window keeps painting and answering; its result is
// shown on the GUI thread once it is there.

#include <QObject>
#include <QPointer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/ui/handler_guard.h"
#include "app/ui/thread_handoff.h"

class QThreadPool;

namespace quillbox {

// The threads that background work runs on. The pool outlives every window, so that work
// still running when its window closes can end (see end_after_background_work).
QThreadPool* background_pool();

// Waits up to `limit` for all background work to end; true when none is left.
bool wait_for_background_work(std::chrono::milliseconds limit);

// What the program returns once its event loop has ended with `exit_code`: work that writes
// (a tool request recording its result) is given the time its own time-outs allow to finish;
// what is still running after that is abandoned, and the process ends at once rather than
// tearing down objects that the work still uses.
int end_after_background_work(int exit_code);

// Runs `work` on a background thread. On the GUI thread, once it has ended: `after` first
// (whatever happened), then `show` with its result; an error that `work` threw goes to the
// standard error stream instead, as for any handler (handler_guard.h). Nothing is called
// when `context` has gone by then. `work` must not touch `context`: it gets copies and
// shared objects only.
template <typename Result>
void run_in_background(QObject* context, std::string name, std::function<Result()> work,
                       std::function<void(Result&)> show, std::function<void()> after);

// The outcome of background work: its result, or the text of its error.
template <typename Result>
struct BackgroundOutcome {
    std::optional<Result> result;
    std::string error;
};

// Writes "quillbox: <name>: <error>" to standard error, as run_handler does.
void report_background_error(const std::string& name, const std::string& error);

template <typename Result>
void run_in_background(QObject* context, std::string name, std::function<Result()> work,
                       std::function<void(Result&)> show, std::function<void()> after) {
    start_in_background(
        background_pool(),
        [context = QPointer<QObject>(context), name = std::move(name), work = std::move(work),
         show = std::move(show), after = std::move(after)]() mutable {
            auto outcome = std::make_shared<BackgroundOutcome<Result>>();
            try {
                outcome->result = work();
            } catch (const std::exception& error) {
                outcome->error = error.what();
            } catch (...) {
                outcome->error = "unknown error";
            }
            // `show` and `after` belong to the window: they go back to its thread to be called and
            // released there. The result is shown where it lies, never copied: a large one (a
            // diff, a file's text) would take a frame.
            call_later(context,
                       [name, outcome, show = std::move(show), after = std::move(after)](QObject&) {
                           run_handler(name, after);
                           if (outcome->result) {
                               run_handler(name, [&] { show(*outcome->result); });
                           } else {
                               report_background_error(name, outcome->error);
                           }
                       });
        });
}

}  // namespace quillbox
