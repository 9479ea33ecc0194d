#include "app/ui/search_text.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace quillbox {

const QString& SearchText::of(QTextDocument* document) {
    auto* kept = document->findChild<SearchText*>(QString(), Qt::FindDirectChildrenOnly);
    if (kept == nullptr) {
        kept = new SearchText(document);
    }
    kept->bring_up_to_date();
    return kept->text_;
}

SearchText::SearchText(QTextDocument* document)
    : QObject(document), document_(document), text_(document->toRawText()) {
    // A document reports its changes only once it has a layout; asking for it makes one.
    document->documentLayout();
    connect(document, &QTextDocument::contentsChange, this, &SearchText::note_change);
}

// Kept cheap, as it runs on every key typed: the change is only noted, and read when the next
// search needs the text.
void SearchText::note_change(int position, int /*removed*/, int added) {
    const int copy_length = static_cast<int>(text_.size());
    // The text before the change is as it was, and so is the text after it, which now ends
    // the document. (The length added may count the final paragraph separator, which the
    // text does not hold: the part kept is then one shorter than it might be.)
    same_head_ = std::clamp(position, 0, current_ ? copy_length : same_head_);
    same_tail_ =
        std::clamp(document_length() - position - added, 0, current_ ? copy_length : same_tail_);
    current_ = false;
    if (same_head_ == 0 && same_tail_ == 0) {
        text_ = QString();  // all of it is read again: a new file, most often
    }
}

void SearchText::bring_up_to_date() {
    if (current_) {
        return;
    }
    const int length = document_length();
    const int copy_length = static_cast<int>(text_.size());
    if (same_head_ + same_tail_ > std::min(copy_length, length) ||
        (same_head_ == 0 && same_tail_ == 0)) {
        text_ = document_->toRawText();
    } else {
        text_.replace(same_head_, copy_length - same_head_ - same_tail_,
                      document_span(same_head_, length - same_tail_));
    }
    current_ = true;
}

int SearchText::document_length() const {
    return document_->characterCount() - 1;  // without the final paragraph separator
}

QString SearchText::document_span(int from, int to) const {
    if (from >= to) {
        return {};
    }
    QTextCursor cursor(document_);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

}  // namespace quillbox
