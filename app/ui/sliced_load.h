#pragma once

// Loading a large text into a text area without freezing the window: the first screenful goes
// in at once and is painted, the rest is appended a slice per turn of the event loop. Until the
// last slice the area is read-only and text_of() answers with the whole text, so that a save,
// a preview or a kept copy never sees a part of it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QPlainTextEdit;

namespace quillbox {

class SlicedLoad : public QObject {
    Q_OBJECT

public:
    // Texts longer than this (in UTF-16 units) are loaded in slices.
    static constexpr qsizetype SLICED_CHARACTERS = 2'000'000;
    // What goes in at once: about a screenful of long lines.
    static constexpr qsizetype FIRST_CHARACTERS = 200'000;
    // The time a slice may take.
    static constexpr int SLICE_MS = 12;

    // Replaces the content of `area` with `text`, in slices when it is long; the undo history
    // starts anew. `read_only` is the area's state and `modified` its document's modified flag
    // once the whole text is in. A load still running in `area` is dropped first.
    static void start(QPlainTextEdit* area, QString text, bool read_only, bool modified = false);

    // The load running in `area`, or none.
    static const SlicedLoad* running_in(const QPlainTextEdit* area);
    const QString& whole_text() const { return text_; }
    // The modified flag the text takes once it is in.
    bool ends_modified() const { return modified_; }

signals:
    void finished();

private:
    SlicedLoad(QPlainTextEdit* area, QString text, bool read_only, bool modified);
    void next_slice();
    void finish();
    qsizetype slice_end(qsizetype from, qsizetype length) const;

    QPointer<QPlainTextEdit> area_;
    QString text_;
    bool read_only_;
    bool modified_;
    qsizetype loaded_ = 0;
    QTimer next_;
};

}  // namespace quillbox
