// The file in the editor changed on disk by another program: reloaded when the editor holds
// no unsaved edits, else the user chooses; a deleted or renamed file is reported and its text
// stays in the editor; a save never writes over a change that the user has not been asked
// about.

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <exception>
#include <utility>

#include "app/ui/file_watch.h"
#include "app/ui/quillbox_app.h"
#include "app/ui/text_area.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

QString file_name(const fs::path& file) {
    return QString::fromStdString(orva::paths::utf8(file.filename()));
}

// Sets the text of `area` and puts the cursor and the view back where they were, as far as
// the new text reaches.
void replace_keeping_place(CodeEditor* area, const fs::path& file, std::string_view text) {
    const int position = area->textCursor().position();
    const int scrolled = area->verticalScrollBar()->value();
    area->show_text(file, text);
    QTextCursor cursor(area->document());
    cursor.setPosition(std::min(position, area->document()->characterCount() - 1));
    area->setTextCursor(cursor);
    area->verticalScrollBar()->setValue(scrolled);
}

}  // namespace

void QuillboxApp::_watch_current_file() {
    text_not_on_disk_ = false;
    disk_note_.clear();
    if (current_file()) {
        disk_.record(*current_file());
        file_watch_->watch(*current_file());
    } else {
        disk_.clear();
        file_watch_->stop();
    }
}

void QuillboxApp::_show_file_note() {
    std::string note;
    const std::string long_line = editor->long_line_note().toStdString();
    for (const std::string* part :
         {&std::as_const(disk_note_), &std::as_const(recovery_note_), &document_.save_note(),
          &document_.read_only_note(), &long_line}) {
        if (!part->empty()) {
            note += (note.empty() ? "" : " ") + *part;
        }
    }
    file_note->setText(QString::fromStdString(note));
    file_note->setVisible(!note.empty());
}

void QuillboxApp::_on_disk_touched() {
    // A change seen while the question about an earlier one is open waits for its answer.
    if (asking_about_disk_ || !current_file()) {
        return;
    }
    const fs::path file = *current_file();
    switch (disk_.check()) {
        case DiskChange::same:
            return;
        case DiskChange::missing:
            disk_.record(file);
            text_not_on_disk_ = true;
            disk_note_ = orva::paths::utf8(file.filename()) +
                         " was deleted or renamed on disk. The editor keeps its text; saving "
                         "writes it to " +
                         orva::paths::utf8(file) + " again.";
            _show_file_note();
            return;
        case DiskChange::unreadable:
            disk_note_ = orva::paths::utf8(file.filename()) +
                         " can no longer be read on disk. The editor keeps its text.";
            _show_file_note();
            return;
        case DiskChange::changed:
            _take_disk_change(false);
            return;
    }
}

bool QuillboxApp::_take_disk_change(bool before_save) {
    const fs::path file = *current_file();
    const std::string name = orva::paths::utf8(file.filename());
    // Loaded apart first: a file that can no longer be opened (now binary, too large) must
    // leave the editor, its file and its text as they are.
    Document fresh;
    std::string text;
    try {
        text = fresh.load(file);
    } catch (const std::exception& error) {
        text_not_on_disk_ = true;
        disk_note_ = name + " changed on disk and cannot be reloaded (" + error.what() +
                     "). The editor keeps its text.";
        _show_file_note();
        // Left unrecorded, so that a save asks before it writes over that change.
        if (!before_save ||
            !dialogs.ask_yes_no(MESSAGE_TITLE,
                                QString::fromStdString(disk_note_ + " Save your text over it?"))) {
            return false;
        }
        disk_.record(file);
        return true;
    }
    if (text == text_of(editor)) {
        // The disk caught up with the editor (a patch written through the Local Bridge, say).
        document_ = std::move(fresh);
        disk_.record(file);
        editor->document()->setModified(false);
        text_not_on_disk_ = false;
        disk_note_.clear();
        _show_file_note();
        return true;
    }
    if (_has_unsaved_edits()) {
        asking_about_disk_ = true;
        const ReloadChoice choice = dialogs.ask_reload_or_keep(
            MESSAGE_TITLE,
            QStringLiteral("%1 was changed on disk by another program. Reload it and drop your "
                           "unsaved edits, or keep your text?")
                .arg(file_name(file)));
        asking_about_disk_ = false;
        if (choice == ReloadChoice::keep) {
            disk_.record(file);
            text_not_on_disk_ = true;
            disk_note_ = "You kept your text over the change to " + name +
                         " on disk; saving replaces that change.";
            _show_file_note();
            return true;
        }
        try {
            text = fresh.load(file);  // what the file holds now, after the question
        } catch (const std::exception&) {
            _on_disk_touched();
            return false;
        }
    }
    document_ = std::move(fresh);
    disk_.record(file);
    _forget_recovery();
    _clear_preview();
    replace_keeping_place(editor, file, text);
    editor->document()->setModified(false);
    text_not_on_disk_ = false;
    disk_note_ = name + " was changed on disk and has been reloaded.";
    _show_file_note();
    // A save that was about to start must not write the text it no longer shows.
    return !before_save;
}

bool QuillboxApp::_settle_disk_change_before_save() {
    if (disk_.check() != DiskChange::changed) {
        return true;
    }
    return _take_disk_change(true);
}

}  // namespace quillbox
