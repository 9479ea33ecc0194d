#pragma once

// The text that the editor's find and replace search: one character per position of the
// document, its line breaks as paragraph separators. Reading it out of the document afresh
// costs tens of milliseconds on a 20 MB file, far more than the search itself, so a copy is
// kept with the document and, after edits, read again only over the span that changed.

#include <QObject>
#include <QString>

class QTextDocument;

namespace quillbox {

class SearchText : public QObject {
    Q_OBJECT

public:
    // The text of `document` as it is now. The copy is made on the first call and lives,
    // following the document's changes, as long as the document does.
    static const QString& of(QTextDocument* document);

private:
    explicit SearchText(QTextDocument* document);

    void note_change(int position, int removed, int added);
    void bring_up_to_date();
    int document_length() const;
    QString document_span(int from, int to) const;

    QTextDocument* document_;
    QString text_;
    // Whether the copy is the document's text; when not, its first `same_head_` and last
    // `same_tail_` characters are still the document's first and last ones, and only what
    // lies between them is read again.
    bool current_ = true;
    int same_head_ = 0;
    int same_tail_ = 0;
};

}  // namespace quillbox
