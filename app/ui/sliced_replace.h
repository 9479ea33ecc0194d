#pragma once

// Replace all in a large text: the matches are found on a worker thread over a copy of the
// text (plan_replacements), and the replacements go into the document a slice at a time, so
// that the window keeps painting, yet as one step of the undo history.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

#include "app/core/text_matcher.h"

class QTextDocument;

namespace quillbox {

struct PlannedReplacement {
    qsizetype start;
    qsizetype length;
    QString text;
};
using ReplacePlan = std::vector<PlannedReplacement>;

// Every match of `query` in `text` (a document's text, see SearchText) with what replaces it,
// first to last. Uses no widgets: safe on a worker thread. Throws as MatchFinder does.
ReplacePlan plan_replacements(const QString& text, const QString& query, const QString& replacement,
                              const FindOptions& options);

class SlicedReplace : public QObject {
    Q_OBJECT

public:
    // Applies `plan`, made on the document's present text, a slice per turn of the event
    // loop from the last replacement back (so that the earlier positions stay right); the
    // object deletes itself after `finished`. The document must not change meanwhile: the
    // caller keeps its editor read-only until then.
    static SlicedReplace* start(QTextDocument* document, ReplacePlan plan);

    // The same in one go.
    static void apply_at_once(QTextDocument* document, const ReplacePlan& plan);

    // The time one slice may take before the event loop gets its turn.
    static constexpr int SLICE_MS = 12;

signals:
    void finished(int replaced);

private:
    SlicedReplace(QTextDocument* document, ReplacePlan plan);
    void next_slice();

    QPointer<QTextDocument> document_;
    ReplacePlan plan_;
    std::size_t left_;  // replacements not yet applied: those before this index
    bool first_ = true;
    QTimer next_;
};

}  // namespace quillbox
