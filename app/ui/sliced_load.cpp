#include "app/ui/sliced_load.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <utility>

namespace quillbox {

namespace {

constexpr qsizetype SLICE_CHARACTERS = 100'000;

}  // namespace

const SlicedLoad* SlicedLoad::running_in(const QPlainTextEdit* area) {
    return area->findChild<SlicedLoad*>(QString(), Qt::FindDirectChildrenOnly);
}

void SlicedLoad::start(QPlainTextEdit* area, QString text, bool read_only) {
    QTextDocument* document = area->document();
    if (auto* running = const_cast<SlicedLoad*>(running_in(area))) {
        running->setParent(nullptr);
        delete running;
        document->setUndoRedoEnabled(true);
    }
    if (text.size() <= SLICED_CHARACTERS) {
        area->setPlainText(text);
        area->setReadOnly(read_only);
        return;
    }
    auto* load = new SlicedLoad(area, std::move(text), read_only);
    const qsizetype first = load->slice_end(0, FIRST_CHARACTERS);
    area->setPlainText(load->text_.left(first));
    load->loaded_ = first;
    // No undo step for the load, and no edit for the keys to make meanwhile.
    document->setUndoRedoEnabled(false);
    area->setReadOnly(true);
    QTimer::singleShot(0, load, &SlicedLoad::next_slice);
}

SlicedLoad::SlicedLoad(QPlainTextEdit* area, QString text, bool read_only)
    : QObject(area), area_(area), text_(std::move(text)), read_only_(read_only) {}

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
    area_->document()->setModified(false);
    if (loaded_ < text_.size()) {
        QTimer::singleShot(0, this, &SlicedLoad::next_slice);
        return;
    }
    finish();
}

void SlicedLoad::finish() {
    QPlainTextEdit* area = area_;
    area->document()->setUndoRedoEnabled(true);
    area->document()->setModified(false);
    area->setReadOnly(read_only_);
    setParent(nullptr);  // no longer running_in the area
    emit finished();
    deleteLater();
}

}  // namespace quillbox
