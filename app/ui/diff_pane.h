#pragma once

// The diff preview under the editor: the unified diff from the file on disk to the editor's
// text, and a note of what a save would change beyond it.

#include <QObject>
#include <QString>

#include "app/ui/dialogs.h"

class QLabel;
class QPlainTextEdit;

namespace quillbox {

class OpenFile;

class DiffPane : public QObject {
    Q_OBJECT

public:
    DiffPane(QPlainTextEdit* view, QLabel* note, const Dialogs& dialogs, QObject* parent);

    // Shows the differences of `file`'s editor text; without a file, the warning "Open a file
    // first.". True when it found differences.
    bool preview(const OpenFile* file);
    // Empties the pane: it never shows the differences of a text no longer in the editor.
    void clear();
    // Shows `text` as it is (the output of git diff).
    void show_text(const QString& text);
    // The file whose differences the pane shows, or null.
    const OpenFile* showing() const { return showing_; }

private:
    QPlainTextEdit* view_;
    QLabel* note_;
    Dialogs dialogs_;
    const OpenFile* showing_ = nullptr;
};

}  // namespace quillbox
