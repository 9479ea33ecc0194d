#pragma once

// Keeps the editor's unsaved text in a recovery file a moment after the user stops typing
// (and every few seconds during a long stretch of typing), so that a crash cannot lose it.
// The files are written on a thread of their own, one operation after another in the order
// asked, so that the window never waits for the disk and a removal after a save always comes
// after the last write.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/core/recovery_store.h"
#include "app/ui/window_timers.h"

class QThreadPool;

namespace quillbox {

class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    // Keeps the text in `folder`, after `timers`' recovery_pause and recovery_longest_wait.
    RecoveryKeeper(QObject* parent, std::filesystem::path folder, const WindowTimers& timers);
    // Waits a few seconds at most for what is queued; anything still running then finishes
    // on its own.
    ~RecoveryKeeper() override;

    const RecoveryStore& store() const { return store_; }

    // Whether a keep is due later or a write is running.
    bool busy() const { return pause_.isActive() || writing_; }

    // The editor's text changed: due() follows once the edits pause.
    void edited();
    // Queues keeping `text` as the unsaved text of `file`.
    void keep(const std::filesystem::path& file, std::string text);
    // Queues keeping `text` as the unsaved text of `file` when it differs from `saved` or
    // `unsaved_anyway` holds, and removing the recovery file when it is the saved text. The
    // text is converted and compared on the keeper's thread: the window only hands it over.
    void keep_unless_saved(const std::filesystem::path& file, QString text,
                           std::shared_ptr<const std::string> saved, bool unsaved_anyway);
    // Queues removing the recovery file of `file` (saved, discarded, or back to what is on
    // disk).
    void forget(const std::filesystem::path& file);

signals:
    // Time to keep the text: the window answers with keep() or forget().
    void due();
    // A write failed; `reason` names the file or folder and why. Shown until the next
    // write succeeds.
    void write_failed(const QString& reason);
    void written();

private:
    struct Link;
    void finished(const std::string& error);
    // Runs `write` on the keeper's thread; its error, if any, is reported by write_failed.
    void queue_write(std::function<void(const RecoveryStore&)> write);

    RecoveryStore store_;
    QThreadPool* pool_;
    std::shared_ptr<Link> link_;
    std::chrono::milliseconds pause_interval_;
    std::chrono::milliseconds longest_wait_;
    QTimer pause_;
    QElapsedTimer waiting_since_;
    bool writing_ = false;
    bool due_again_ = false;
};

}  // namespace quillbox
