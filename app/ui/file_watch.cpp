/*
 * Turns file system notices about one file, or the ticks of a repeating timer where no watch
 * holds, into the signal touched. watch() drops the old state and then arms; each notice arms
 * again and restarts the settle timer. Listeners learn only that something may have changed: a
 * notice can concern a neighbour in the folder, and a poll tick does not look at the file.
 */
#include "app/ui/file_watch.h"

#include <QFile>
#include <system_error>

#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

QString qt_path(const fs::path& path) {
    return QString::fromStdString(orva::paths::utf8(path));
}

}  // namespace

FileWatch::FileWatch(QObject* parent, const WindowTimers& timers, Mode mode)
    : QObject(parent), mode_(mode), watcher_(new QFileSystemWatcher(this)) {
    settle_.setSingleShot(true);
    settle_.setInterval(timers.file_settle);
    poll_.setInterval(timers.file_poll);
    connect(&settle_, &QTimer::timeout, this, &FileWatch::touched);
    connect(&poll_, &QTimer::timeout, this, &FileWatch::touched);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::on_system_notice);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::on_system_notice);
}

void FileWatch::watch(const fs::path& file) {
    stop();
    file_ = file;
    arm();
}

void FileWatch::stop() {
    file_.reset();
    settle_.stop();
    poll_.stop();
    const QStringList watched = watcher_->files() + watcher_->directories();
    if (!watched.isEmpty()) {
        watcher_->removePaths(watched);
    }
}

void FileWatch::on_system_notice() {
    arm();
    settle_.start();
}

// Sets the watches that are missing. The folder's watch must hold for the file's to be of
// use: without it a deleted file that comes back would go unseen.
void FileWatch::arm() {
    // Polling, once begun, lasts until stop(), so watch() has to call that first to give the
    // system another try.
    if (!file_ || poll_.isActive()) {
        return;
    }
    if (mode_ == Mode::polling) {
        poll_.start();
        return;
    }
    const QString folder = qt_path(file_->has_parent_path() ? file_->parent_path() : ".");
    const QString file = qt_path(*file_);
    bool holds = watcher_->directories().contains(folder) || watcher_->addPath(folder);
    std::error_code error;
    // A missing file is no failure: the folder's watch reports its return, and arm() then adds it.
    if (holds && !watcher_->files().contains(file) && fs::exists(*file_, error)) {
        holds = watcher_->addPath(file);
    }
    if (!holds) {
        poll_.start();
    }
}

}  // namespace quillbox
