#include "app/ui/sliced_copy.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

namespace quillbox {

SlicedCopy::SlicedCopy(QTextDocument* document, QObject* parent)
    : QObject(parent), document_(document) {
    next_.setSingleShot(true);
    next_.setInterval(0);
    connect(&next_, &QTimer::timeout, this, &SlicedCopy::next_slice);
    connect(document, &QTextDocument::contentsChange, this, &SlicedCopy::on_change);
}

void SlicedCopy::start() {
    if (running_) {
        return;
    }
    running_ = true;
    copied_.clear();
    // Room for all of it at once: growing a large copy as it goes moves it to fresh memory
    // in one slice, whose page faults alone took longer than a frame.
    copied_.reserve(document_->characterCount());
    next_slice();
}

void SlicedCopy::cancel() {
    const bool was_running = running_;
    running_ = false;
    next_.stop();
    copied_ = QString();  // the memory of a large text goes back at once
    if (was_running) {
        emit dropped();
    }
}

void SlicedCopy::on_change(int position, int /*removed*/, int /*added*/) {
    // Document positions count a line break as one character, as the copy does.
    if (running_ && position < copied_.size()) {
        copied_.truncate(position);
    }
}

void SlicedCopy::next_slice() {
    if (!running_ || document_ == nullptr) {
        cancel();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QTextBlock block = document_->findBlock(static_cast<int>(copied_.size()));
    while (block.isValid()) {
        // The copy may end inside a line, where an edit cut it back.
        const qsizetype offset = copied_.size() - block.position();
        copied_ += QStringView(block.text()).mid(offset);
        block = block.next();
        if (!block.isValid()) {
            break;
        }
        copied_ += QLatin1Char('\n');
        if (clock.elapsed() >= SLICE_MS) {
            next_.start();
            return;
        }
    }
    running_ = false;
    QString text = std::move(copied_);
    copied_ = QString();
    emit finished(text);
}

}  // namespace quillbox
