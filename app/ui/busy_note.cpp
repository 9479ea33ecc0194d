/*
 * Keeps the texts of running work in a list and rewrites the status bar after each begin and end;
 * equal texts count separately.
 */
#include "app/ui/busy_note.h"

#include <QStatusBar>

namespace quillbox {

void BusyNote::begin(const QString& what) {
    running_.append(what);
    show();
}

void BusyNote::end(const QString& what) {
    running_.removeOne(what);
    show();
}

void BusyNote::show() {
    if (running_.isEmpty()) {
        bar_->clearMessage();
    } else {
        bar_->showMessage(running_.join(QStringLiteral(" · ")));
    }
}

}  // namespace quillbox
