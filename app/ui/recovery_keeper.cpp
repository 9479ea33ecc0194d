#include "app/ui/recovery_keeper.h"

#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <mutex>
#include <utility>

#include "app/ui/thread_handoff.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

constexpr int CLOSING_WAIT_MS = 5000;

}  // namespace

// What the writing thread reaches the keeper through; cut when the keeper goes, so that a
// write that outlives it reports to no one.
struct RecoveryKeeper::Link {
    std::mutex mutex;
    QPointer<RecoveryKeeper> keeper;

    void report(std::string error) {
        std::lock_guard lock(mutex);
        if (keeper) {
            call_later(keeper,
                       [error = std::move(error)](RecoveryKeeper& k) { k.finished(error); });
        }
    }
};

RecoveryKeeper::RecoveryKeeper(QObject* parent, fs::path folder, const WindowTimers& timers)
    : QObject(parent),
      store_(std::move(folder)),
      pool_(new QThreadPool),
      link_(std::make_shared<Link>()),
      pause_interval_(timers.recovery_pause),
      longest_wait_(timers.recovery_longest_wait) {
    link_->keeper = this;
    pool_->setMaxThreadCount(1);  // one at a time, in the order asked
    pause_.setSingleShot(true);
    pause_.setInterval(pause_interval_);
    connect(&pause_, &QTimer::timeout, this, [this] {
        waiting_since_.invalidate();
        if (writing_) {
            due_again_ = true;
        } else {
            emit due();
        }
    });
}

RecoveryKeeper::~RecoveryKeeper() {
    const bool done = pool_->waitForDone(CLOSING_WAIT_MS);
    if (done) {
        took_over_from_pool();
    }
    {
        std::lock_guard lock(link_->mutex);
        link_->keeper = nullptr;
    }
    if (done) {
        delete pool_;
    }
    // Otherwise the pool is left to finish its work, which holds only copies, until the
    // program ends.
}

void RecoveryKeeper::edited() {
    if (!waiting_since_.isValid()) {
        waiting_since_.start();
    }
    if (waiting_since_.elapsed() >= longest_wait_.count()) {
        pause_.setInterval(0);  // due at once, by the same path as after a pause
    } else {
        pause_.setInterval(pause_interval_);
    }
    pause_.start();
}

void RecoveryKeeper::keep(const fs::path& file, std::string text) {
    queue_write(
        [file, text = std::move(text)](const RecoveryStore& store) { store.write(file, text); });
}

void RecoveryKeeper::keep_unless_saved(const fs::path& file, QString text,
                                       std::shared_ptr<const std::string> saved,
                                       bool unsaved_anyway) {
    queue_write([file, text = std::move(text), saved = std::move(saved),
                 unsaved_anyway](const RecoveryStore& store) {
        const std::string utf8 = text.toStdString();
        if (unsaved_anyway || utf8 != *saved) {
            store.write(file, utf8);
        } else {
            store.remove(file);  // back at the saved text, an undo say
        }
    });
}

void RecoveryKeeper::queue_write(std::function<void(const RecoveryStore&)> write) {
    writing_ = true;
    start_in_background(pool_, [store = store_, write = std::move(write), link = link_] {
        std::string error;
        try {
            write(store);
        } catch (const std::exception& e) {
            error = e.what();
            if (error.empty()) {
                error = "unknown error";
            }
        }
        link->report(std::move(error));
    });
}

void RecoveryKeeper::forget(const fs::path& file) {
    start_in_background(pool_, [store = store_, file] { store.remove(file); });
}

void RecoveryKeeper::finished(const std::string& error) {
    writing_ = false;
    if (error.empty()) {
        emit written();
    } else {
        emit write_failed(QString::fromStdString(error));
    }
    if (due_again_) {
        due_again_ = false;
        emit due();
    }
}

}  // namespace quillbox
