#include "app/ui/diff_pane.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <utility>

#include "app/core/diff_preview.h"
#include "app/ui/background_work.h"
#include "app/ui/open_file.h"
#include "app/ui/text_area.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

void show_note(QLabel* label, const std::string& note) {
    label->setText(QString::fromStdString(note));
    label->setVisible(!note.empty());
}

struct Compared {
    DiffPreview preview;
    std::string text;
};

}  // namespace

DiffPane::DiffPane(QPlainTextEdit* view, QLabel* note, const Dialogs& dialogs, QObject* parent)
    : QObject(parent), view_(view), note_(note), dialogs_(dialogs) {}

void DiffPane::preview(const OpenFile* file, Shown then) {
    if (file == nullptr || !file->file()) {
        dialogs_.warning(MESSAGE_TITLE, QStringLiteral("Open a file first."));
        return;
    }
    std::string text = file->text();
    if (text.size() >= BACKGROUND_BYTES) {
        preview_in_background(file, std::move(text), std::move(then));
        return;
    }
    DiffPreview preview = preview_diff(*file->file(), text);
    show(file, preview.text, preview.save_note);
    if (then) {
        then(preview.text != NO_CHANGES, text);
    }
}

void DiffPane::preview_in_background(const OpenFile* file, std::string text, Shown then) {
    const fs::path path = *file->file();
    const QString what = QStringLiteral("Comparing %1 with the disk\u2026")
                             .arg(QString::fromStdString(orva::paths::utf8(path.filename())));
    if (running_++ == 0) {
        emit busy_changed(true);
    }
    emit began(what);
    QPointer<const OpenFile> source(file);
    const unsigned generation = generation_;
    run_in_background<Compared>(
        this, "_preview_diff",
        [path, text = std::move(text)]() mutable {
            DiffPreview preview = preview_diff(path, text);
            return Compared{std::move(preview), std::move(text)};
        },
        [this, source, path, generation, then = std::move(then)](Compared& compared) {
            if (!source || source->file() != path || generation != generation_) {
                return;  // the editor holds another text by now
            }
            show(source, compared.preview.text, compared.preview.save_note);
            if (then) {
                then(compared.preview.text != NO_CHANGES, compared.text);
            }
        },
        [this, what] {
            emit ended(what);
            if (--running_ == 0) {
                emit busy_changed(false);
            }
        });
}

void DiffPane::show(const OpenFile* file, const std::string& text, const std::string& save_note) {
    set_text(view_, text);
    show_note(note_, save_note);
    showing_ = file;
}

void DiffPane::clear() {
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
