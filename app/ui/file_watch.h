#pragma once

// Tells the window when the file in the editor may have changed on disk. The system's file
// watch is kept on the file and its folder: the folder's watch sees a file that is deleted and
// made anew, and the file's watch is set again after a program replaces the file by renaming
// another over it (which ends the watch on the old file). Where the system cannot watch (too
// many watches, some network folders) the file is looked at every few seconds instead.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "app/ui/window_timers.h"

namespace quillbox {

class FileWatch : public QObject {
    Q_OBJECT

public:
    enum class Mode { system, polling };

    // `mode` polling never asks the system; system falls back to polling on its own. Settles
    // and polls after `timers`' file_settle and file_poll.
    FileWatch(QObject* parent, const WindowTimers& timers, Mode mode = Mode::system);

    // Watches `file` from now on, in place of any earlier one.
    void watch(const std::filesystem::path& file);
    // Watches nothing.
    void stop();

    // True when the file is looked at on a timer rather than watched by the system.
    bool polling() const { return poll_.isActive(); }

signals:
    // Something about the file may have changed; a burst of changes (a program writing in
    // several steps) gives one signal once it has settled for a moment.
    void touched();

private:
    void on_system_notice();
    void arm();

    Mode mode_;
    QFileSystemWatcher* watcher_;
    QTimer settle_;
    QTimer poll_;
    std::optional<std::filesystem::path> file_;
};

}  // namespace quillbox
