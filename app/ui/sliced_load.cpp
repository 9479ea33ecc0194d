#include "app/ui/sliced_load.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <utility>

namespace quillbox {

namespace {

constexpr qsizetype SLICE_CHARACTERS = 50'000;

}  // namespace

const SlicedLoad* SlicedLoad::running_in(const QPlainTextEdit* area) {
    return area->findChild<SlicedLoad*>(QString(), Qt::FindDirectChildrenOnly);
}

void SlicedLoad::start(QPlainTextEdit* area, QString text, bool read_only, bool modified) {
    QTextDocument* document = area->document();
    if (auto* running = const_cast<SlicedLoad*>(running_in(area))) {
        running->setParent(nullptr);
        delete running;
        document->setUndoRedoEnabled(true);
    }
    if (text.size() <= SLICED_CHARACTERS) {
        area->setPlainText(text);
        document->setModified(modified);
        area->setReadOnly(read_only);
        return;
    }
    auto* load = new SlicedLoad(area, std::move(text), read_only, modified);
    const qsizetype first = load->slice_end(0, FIRST_CHARACTERS);
    area->setPlainText(load->text_.left(first));
    load->loaded_ = first;
    // No undo step for the load, and no edit for the keys to make meanwhile.
    document->setUndoRedoEnabled(false);
    area->setReadOnly(true);
    load->next_.start();
}

SlicedLoad::SlicedLoad(QPlainTextEdit* area, QString text, bool read_only, bool modified)
    : QObject(area),
      area_(area),
      text_(std::move(text)),
      read_only_(read_only),
      modified_(modified) {
    // A timer, not a queued call: queued calls run before the timers due, so two slices
    // would often run back to back in one turn of the event loop.
    next_.setSingleShot(true);
    next_.setInterval(0);
    connect(&next_, &QTimer::timeout, this, &SlicedLoad::next_slice);
}

qsizetype SlicedLoad::slice_end(qsizetype from, qsizetype length) const {
    if (from + length >= text_.size()) {
        return text_.size();
    }
    // At a line break, so that no line is laid out twice.
    const qsizetype at = text_.indexOf(QLatin1Char('\n'), from + length);
    return at < 0 ? text_.size() : at;
}

void SlicedLoad::next_slice() {
    if (area_ == nullptr) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QTextCursor cursor(area_->document());
    cursor.movePosition(QTextCursor::End);
    while (loaded_ < text_.size() && clock.elapsed() < SLICE_MS) {
        const qsizetype end = slice_end(loaded_, SLICE_CHARACTERS);
        cursor.insertText(QStringView(text_).mid(loaded_, end - loaded_).toString());
        loaded_ = end;
    }
    area_->document()->setModified(modified_);
    if (loaded_ < text_.size()) {
        next_.start();
        return;
    }
    finish();
}

void SlicedLoad::finish() {
    QPlainTextEdit* area = area_;
    area->document()->setUndoRedoEnabled(true);
    area->document()->setModified(modified_);
    area->setReadOnly(read_only_);
    setParent(nullptr);  // no longer running_in the area
    emit finished();
    deleteLater();
}

}  // namespace quillbox
