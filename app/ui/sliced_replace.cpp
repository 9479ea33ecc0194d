/*
 * Turns a text into a plan of replacements and writes that plan into a document from the last
 * entry to the first, in one edit block or in timed slices. The plan holds positions in the text
 * as it was searched. The sliced job counts left_ down through the plan, restarting its timer
 * between slices.
 */
#include "app/ui/sliced_replace.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <utility>

#include "app/ui/match_finder.h"

namespace quillbox {

namespace {

void replace_at(QTextCursor& cursor, const PlannedReplacement& r) {
    cursor.setPosition(static_cast<int>(r.start));
    cursor.setPosition(static_cast<int>(r.start + r.length), QTextCursor::KeepAnchor);
    cursor.insertText(r.text);
}

}  // namespace

ReplacePlan plan_replacements(const QString& text, const QString& query, const QString& replacement,
                              const FindOptions& options) {
    const MatchFinder finder(query, options);
    ReplacePlan plan;
    for (const TextSpan& span : finder.all(text)) {
        plan.push_back({span.start, span.length, finder.replacement_for(text, span, replacement)});
    }
    return plan;
}

void SlicedReplace::apply_at_once(QTextDocument* document, const ReplacePlan& plan) {
    if (plan.empty()) {
        return;
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // Forwards, each write would shift the matches after it: replacing one character at 2 with
    // three moves a match at 5 to 7.
    for (auto it = plan.rbegin(); it != plan.rend(); ++it) {
        replace_at(cursor, *it);
    }
    cursor.endEditBlock();
}

SlicedReplace* SlicedReplace::start(QTextDocument* document, ReplacePlan plan) {
    auto* job = new SlicedReplace(document, std::move(plan));
    // The first slice waits for the event loop, so the caller can still connect to the returned
    // job's finished signal.
    job->next_.start();
    return job;
}

SlicedReplace::SlicedReplace(QTextDocument* document, ReplacePlan plan)
    : QObject(document), document_(document), plan_(std::move(plan)), left_(plan_.size()) {
    // A timer, not a queued call: queued calls run before the timers due, so two slices
    // would often run back to back in one turn of the event loop.
    next_.setSingleShot(true);
    next_.setInterval(0);
    connect(&next_, &QTimer::timeout, this, &SlicedReplace::next_slice);
}

void SlicedReplace::next_slice() {
    // An empty plan ends here with finished(0), before left_ could be decremented below zero.
    if (document_ == nullptr || left_ == 0) {
        emit finished(static_cast<int>(plan_.size()));
        deleteLater();
        return;
    }
    QTextCursor cursor(document_);
    // The first slice opens the step of undo; every later one joins it.
    if (first_) {
        cursor.beginEditBlock();
        first_ = false;
    } else {
        cursor.joinPreviousEditBlock();
    }
    QElapsedTimer clock;
    clock.start();
    // At least one replacement goes in however slow it is, so every slice makes progress.
    do {
        replace_at(cursor, plan_[--left_]);
    } while (left_ > 0 && clock.elapsed() < SLICE_MS);
    cursor.endEditBlock();
    if (left_ > 0) {
        next_.start();
        return;
    }
    emit finished(static_cast<int>(plan_.size()));
    deleteLater();
}

}  // namespace quillbox
