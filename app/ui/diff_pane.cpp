#include "app/ui/diff_pane.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "app/core/diff_preview.h"
#include "app/ui/open_file.h"
#include "app/ui/text_area.h"

namespace quillbox {

namespace {

void show_note(QLabel* label, const std::string& note) {
    label->setText(QString::fromStdString(note));
    label->setVisible(!note.empty());
}

}  // namespace

DiffPane::DiffPane(QPlainTextEdit* view, QLabel* note, const Dialogs& dialogs, QObject* parent)
    : QObject(parent), view_(view), note_(note), dialogs_(dialogs) {}

bool DiffPane::preview(const OpenFile* file) {
    if (file == nullptr || !file->file()) {
        dialogs_.warning(MESSAGE_TITLE, QStringLiteral("Open a file first."));
        return false;
    }
    DiffPreview preview = preview_diff(*file->file(), file->text());
    set_text(view_, preview.text);
    show_note(note_, preview.save_note);
    showing_ = file;
    return preview.text != NO_CHANGES;
}

void DiffPane::clear() {
    view_->clear();
    show_note(note_, {});
    showing_ = nullptr;
}

void DiffPane::show_text(const QString& text) {
    set_text(view_, text.toStdString());
    showing_ = nullptr;
}

}  // namespace quillbox
