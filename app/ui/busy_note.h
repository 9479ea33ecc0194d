#pragma once

// Says in the window's status bar what is running in the background ("Running git status
// through the Local Bridge…"), one part for each piece of work, until it ends.

#include <QString>
#include <QStringList>

class QStatusBar;

namespace quillbox {

class BusyNote {
public:
    explicit BusyNote(QStatusBar* bar) : bar_(bar) {}

    void begin(const QString& what);
    void end(const QString& what);

private:
    void show();

    QStatusBar* bar_;
    QStringList running_;
};

}  // namespace quillbox
