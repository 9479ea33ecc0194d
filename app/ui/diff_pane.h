#pragma once

// The diff preview under the editor: the unified diff from the file on disk to the editor's
// text, and a note of what a save would change beyond it. The diff of a large text takes
// seconds, so it is worked out on a worker thread over a copy of the text while the window
// keeps answering.

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>

#include "app/ui/dialogs.h"

class QLabel;
class QPlainTextEdit;

namespace quillbox {

class OpenFile;

class DiffPane : public QObject {
    Q_OBJECT

public:
    // Texts of this many characters or more are compared on a worker thread.
    static constexpr std::size_t BACKGROUND_BYTES = 1'000'000;

    // Called once the preview is shown, with whether it found differences and the text it
    // compared (which a large text's editor may have moved on from meanwhile).
    using Shown = std::function<void(bool has_changes, std::string& compared)>;

    DiffPane(QPlainTextEdit* view, QLabel* note, const Dialogs& dialogs, QObject* parent);

    // Shows the differences of `file`'s editor text, then calls `then`; without a file, the
    // warning "Open a file first." and no call. The result of a large text is dropped when
    // the pane was cleared or another file was loaded before it came.
    void preview(const OpenFile* file, Shown then = {});
    // Empties the pane: it never shows the differences of a text no longer in the editor.
    void clear();
    // Shows `text` as it is (the output of git diff).
    void show_text(const QString& text);
    // The file whose differences the pane shows, or null.
    const OpenFile* showing() const { return showing_; }

    // How many previews are being worked out in the background.
    int running() const { return running_; }

signals:
    // A background preview began or ended ("Comparing NAME with the disk…").
    void began(const QString& what);
    void ended(const QString& what);
    void busy_changed(bool busy);

private:
    void show(const OpenFile* file, const std::string& text, const std::string& save_note);
    void preview_in_background(const OpenFile* file, Shown then);
    void finish(const QString& what);

    QPlainTextEdit* view_;
    QLabel* note_;
    Dialogs dialogs_;
    int running_ = 0;
    // Counts the clears, so that a background result knows whether it still applies.
    unsigned generation_ = 0;
    const OpenFile* showing_ = nullptr;
};

}  // namespace quillbox
