#pragma once

// Copies the text of a document a slice per turn of the event loop, so that a large text can
// be handed to another thread without stopping the window. Edits made meanwhile are followed:
// an edit inside the part already copied cuts the copy back to where the edit begins, and the
// copy goes on from there, so that what it gives is the text as it is when it ends.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTextDocument;

namespace quillbox {

class SlicedCopy : public QObject {
    Q_OBJECT

public:
    // The time a slice may take on the GUI thread.
    static constexpr int SLICE_MS = 2;

    SlicedCopy(QTextDocument* document, QObject* parent);

    // Starts copying the document's text, the first slice at once; a copy that runs already
    // follows the edits and goes on.
    void start();
    // Drops the copy that runs (dropped() says so); no finished() follows. Also what happens
    // when the document goes.
    void cancel();
    bool running() const { return running_; }

signals:
    // The whole text, with '\n' between its lines.
    void finished(const QString& text);
    // A copy that ran was dropped.
    void dropped();

private:
    void on_change(int position, int removed, int added);
    void next_slice();

    QPointer<QTextDocument> document_;
    QString copied_;  // the document's first copied_.size() characters
    bool running_ = false;
    QTimer next_;
};

}  // namespace quillbox
