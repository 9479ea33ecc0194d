/*
 * Compares an editor's text with its file on disk and puts the diff and a note into the pane. A
 * small text is compared at once; a large one is copied in slices, or taken whole from a load
 * still in progress, then compared on a worker. The worker's result is shown only if the file
 * object still exists with the same path and the pane has not been cleared since. Each background
 * preview raises a running count that finish() lowers, whether the comparison ended or the copy
 * was dropped.
 */
#include "app/ui/diff_pane.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <utility>

#include "app/core/diff_preview.h"
#include "app/core/load_limits.h"
#include "app/ui/background_work.h"
#include "app/ui/code_editor.h"
#include "app/ui/open_file.h"
#include "app/ui/sliced_copy.h"
#include "app/ui/sliced_load.h"
#include "app/ui/text_area.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

void show_note(QLabel* label, const std::string& note) {
    label->setText(QString::fromStdString(note));
    label->setVisible(!note.empty());
}

// What the worker gives back: the preview, the text it compared, and the preview as the pane
// takes it (converted there, for a large diff's conversion would stop the window as well).
struct Compared {
    DiffPreview preview;
    std::string text;
    QString shown;
    bool wraps = false;
};

}  // namespace

DiffPane::DiffPane(QPlainTextEdit* view, QLabel* note, const Dialogs& dialogs, QObject* parent)
    : QObject(parent), view_(view), note_(note), dialogs_(dialogs) {}

void DiffPane::preview(const OpenFile* file, Shown then) {
    if (file == nullptr || !file->file()) {
        dialogs_.warning(MESSAGE_TITLE, QStringLiteral("Open a file first."));
        return;
    }
    const QTextDocument* document = file->editor()->document();
    // characterCount() includes the document's closing paragraph separator, so a text of 999,999
    // characters gives 1,000,000 and already goes to the worker.
    if (static_cast<std::size_t>(document->characterCount()) >= BACKGROUND_BYTES) {
        preview_in_background(file, std::move(then));
        return;
    }
    std::string text = file->text();
    DiffPreview preview = preview_diff(*file->file(), text);
    show(file, preview.text, preview.save_note);
    if (then) {
        then(preview.text != NO_CHANGES, text);
    }
}

void DiffPane::preview_in_background(const OpenFile* file, Shown then) {
    const fs::path path = *file->file();
    const QString what = QStringLiteral("Comparing %1 with the disk\u2026")
                             .arg(QString::fromStdString(orva::paths::utf8(path.filename())));
    // Previews can overlap: going from 0 to 1 announces that the pane is busy, going from 1 to 2
    // does not.
    if (running_++ == 0) {
        emit busy_changed(true);
    }
    emit began(what);
    QPointer<const OpenFile> source(file);
    const unsigned generation = generation_;
    // Shared by both ways of getting the text below. It captures copies, because it can run long
    // after this call has returned and the file's tab has closed.
    auto compare = [this, source, path, generation, what, then](const QString& text) {
        run_in_background<Compared>(
            this, "_preview_diff",
            [path, text] {
                Compared compared;
                compared.text = text.toStdString();
                compared.preview = preview_diff(path, compared.text);
                compared.shown = qstring_of_utf8(compared.preview.text);
                compared.wraps = wraps_quickly(compared.preview.text);
                return compared;
            },
            [this, source, path, generation, then](Compared& compared) {
                // A clear() during the comparison moves generation_ from, say, 4 to 5, and a
                // result that started at 4 is dropped. Edits alone do not drop it, which is why
                // `then` receives the compared text.
                if (!source || source->file() != path || generation != generation_) {
                    return;  // the editor holds another text by now
                }
                // Set before the text goes in, so that a large diff is not laid out again in the
                // other mode.
                view_->setLineWrapMode(compared.wraps ? QPlainTextEdit::WidgetWidth
                                                      : QPlainTextEdit::NoWrap);
                SlicedLoad::start(view_, compared.shown, false);
                show_note(note_, compared.preview.save_note);
                showing_ = source;
                if (then) {
                    then(compared.preview.text != NO_CHANGES, compared.text);
                }
            },
            [this, what] { finish(what); });
    };
    if (const SlicedLoad* loading = SlicedLoad::running_in(file->editor())) {
        compare(loading->whole_text());  // the area takes no edit until the whole text is in
        return;
    }
    // Even the copy of a large text takes longer than a frame: it is taken a slice per turn,
    // following the edits made meanwhile.
    auto* copy = new SlicedCopy(file->editor()->document(), this);
    connect(copy, &SlicedCopy::finished, this, [copy, compare](const QString& text) {
        // Deleted later, not here, because the copy is still emitting the signal that runs this.
        copy->deleteLater();
        compare(text);
    });
    // No comparison follows a dropped copy, so the count raised above is lowered here.
    connect(copy, &SlicedCopy::dropped, this, [this, copy, what] {
        copy->deleteLater();
        finish(what);
    });
    copy->start();
}

void DiffPane::finish(const QString& what) {
    emit ended(what);
    if (--running_ == 0) {
        emit busy_changed(false);
    }
}

void DiffPane::show(const OpenFile* file, const std::string& text, const std::string& save_note) {
    set_text(view_, text);
    show_note(note_, save_note);
    showing_ = file;
}

void DiffPane::clear() {
    // Only outdates the results under way; running_ stays, since those previews still end through
    // finish().
    ++generation_;
    view_->clear();
    show_note(note_, {});
    showing_ = nullptr;
}

void DiffPane::show_text(const QString& text) {
    set_text(view_, text.toStdString());
    showing_ = nullptr;
}

}  // namespace quillbox
