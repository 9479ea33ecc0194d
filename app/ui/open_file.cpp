#include "app/ui/open_file.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "app/core/syntax.h"
#include "app/ui/background_work.h"
#include "app/ui/code_editor.h"
#include "app/ui/file_watch.h"
#include "app/ui/handler_guard.h"
#include "app/ui/recovery_keeper.h"
#include "app/ui/sliced_copy.h"
#include "app/ui/sliced_load.h"
#include "app/ui/text_area.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

std::string name_of(const fs::path& file) {
    return orva::paths::utf8(file.filename());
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

OpenFile::OpenFile(CodeEditor* editor, const Dialogs& dialogs, fs::path recovery_folder,
                   const WindowTimers& timers, QObject* parent)
    : QObject(parent),
      editor_(editor),
      dialogs_(dialogs),
      watch_(new FileWatch(this, timers)),
      recovery_(new RecoveryKeeper(this, std::move(recovery_folder), timers)),
      copy_(new SlicedCopy(editor->document(), this)) {
    connect(copy_, &SlicedCopy::finished, this, [this](const QString& text) {
        run_handler("keeping unsaved text", [&] { hand_copy_to_keeper(text); });
    });
    connect(this, &OpenFile::note_changed, this, &OpenFile::state_changed);
    connect(editor_->document(), &QTextDocument::modificationChanged, this,
            &OpenFile::state_changed);
    connect(watch_, &FileWatch::touched, this,
            [this] { run_handler("file changed on disk", [this] { on_disk_touched(); }); });
    connect(editor_->document(), &QTextDocument::contentsChanged, recovery_,
            &RecoveryKeeper::edited);
    connect(recovery_, &RecoveryKeeper::due, this,
            [this] { run_handler("keeping unsaved text", [this] { keep_for_recovery(); }); });
    connect(recovery_, &RecoveryKeeper::write_failed, this, [this](const QString& reason) {
        recovery_note_ = "Unsaved text cannot be kept for recovery: " + reason.toStdString();
        emit note_changed(note());
    });
    connect(recovery_, &RecoveryKeeper::written, this, [this] {
        if (!recovery_note_.empty()) {
            recovery_note_.clear();
            emit note_changed(note());
        }
    });
}

OpenFile::~OpenFile() = default;

const RecoveryStore& OpenFile::recovery_store() const {
    return recovery_->store();
}

std::string OpenFile::text() const {
    return text_of(editor_);
}

QString OpenFile::note() const {
    std::string note = loading_ ? "Loading " + name_of(*loading_) + "\u2026" : "";
    const std::string long_line = editor_->long_line_note().toStdString();
    for (const std::string* part : {&disk_note_, &recovery_note_, &document_.save_note(),
                                    &document_.read_only_note(), &long_line}) {
        if (!part->empty()) {
            note += (note.empty() ? "" : " ") + *part;
        }
    }
    return qtext(note);
}

void OpenFile::set_disk_note(std::string note) {
    disk_note_ = std::move(note);
    emit note_changed(this->note());
}

// --- loading and saving ---------------------------------------------------------------------

// What the worker thread gives back from a large file: the file read and checked, or why it
// was refused.
struct OpenFile::Loaded {
    Document document;
    PreparedText prepared;
    DiskBaseline disk;  // recorded there too: it reads and digests the whole file
    std::string error;
};

bool OpenFile::load(const fs::path& file) {
    copy_->cancel();
    emit text_replaced();
    ++load_generation_;  // a load still on the worker no longer applies
    loading_.reset();
    std::error_code size_error;
    const std::uintmax_t size = fs::file_size(file, size_error);
    if (!size_error && size >= BACKGROUND_LOAD_BYTES) {
        load_in_background(file);
        return true;
    }
    bool loaded = true;
    try {
        const std::string text = document_.load(file);
        editor_->show_text(file, text);
    } catch (const std::exception& error) {
        editor_->show_text(std::nullopt, {});
        dialogs_.error(MESSAGE_TITLE, QString::fromUtf8(error.what()));
        loaded = false;
    }
    start_watch();
    emit note_changed(note());
    return loaded;
}

void OpenFile::load_in_background(const fs::path& file) {
    // Until the text is in, no file is current: nothing to save, keep or compare.
    document_ = Document();
    editor_->show_text(std::nullopt, {});
    editor_->setReadOnly(true);
    loading_ = file;
    start_watch();
    emit note_changed(note());
    const unsigned generation = load_generation_;
    run_in_background<Loaded>(
        this, "loading " + orva::paths::utf8(file),
        [file] {
            Loaded loaded;
            try {
                const std::string text = loaded.document.load(file);
                loaded.prepared = prepare_text(file, text);
                loaded.disk.record(file);
            } catch (const std::exception& error) {
                loaded.error = error.what();
            }
            return loaded;
        },
        [this, generation](Loaded& loaded) {
            if (generation == load_generation_) {
                show_loaded(loaded);
            }
        },
        [] {});
}

void OpenFile::show_loaded(Loaded& loaded) {
    loading_.reset();
    if (!loaded.error.empty()) {
        editor_->setReadOnly(false);
        emit note_changed(note());
        dialogs_.error(MESSAGE_TITLE, QString::fromStdString(loaded.error));
        emit load_ended(false);
        return;
    }
    document_ = std::move(loaded.document);
    editor_->show_prepared(std::move(loaded.prepared));
    start_watch(std::move(loaded.disk));
    emit note_changed(note());
    emit load_ended(true);
}

void OpenFile::when_whole(std::function<void()> then) {
    if (loading_) {
        connect(
            this, &OpenFile::load_ended, this,
            [this, then = std::move(then)](bool loaded) {
                if (loaded) {
                    when_whole(then);
                }
            },
            Qt::SingleShotConnection);
        return;
    }
    if (const SlicedLoad* slices = SlicedLoad::running_in(editor_)) {
        connect(slices, &SlicedLoad::finished, this, std::move(then), Qt::SingleShotConnection);
        return;
    }
    then();
}

bool OpenFile::unsaved_since_load() const {
    // The document's own flag rules out most cases without copying a large text, and a text
    // of another length most of the rest: the first key typed in a large text asks this for
    // the title and the tab, and a copy there would stall that key.
    // A text still going in slices takes no edit, so it is as it was given: every slice asks
    // this, and a comparison of the whole text there made a 20 MB load take seconds.
    if (const SlicedLoad* slices = SlicedLoad::running_in(editor_)) {
        return slices->ends_modified();
    }
    const QTextDocument* document = editor_->document();
    if (!document->isModified()) {
        return false;
    }
    if (static_cast<std::size_t>(document->characterCount() - 1) != document_.saved_utf16_size()) {
        return true;
    }
    return document_.has_unsaved_edits(text());
}

bool OpenFile::has_unsaved_edits() const {
    return file() && (kept_over_disk_ || missing_on_disk_ || unsaved_since_load());
}

bool OpenFile::settle_unsaved_edits() {
    if (!has_unsaved_edits()) {
        // Back at the saved text (an undo, say) before the kept copy caught up: that copy
        // must not be offered later as unsaved text.
        forget_recovery();
        return true;
    }
    const QString question = QStringLiteral("Save changes to %1?").arg(qtext(name_of(*file())));
    switch (dialogs_.ask_save_discard_cancel(MESSAGE_TITLE, question)) {
        case SaveChoice::save:
            return save();
        case SaveChoice::discard:
            forget_recovery();
            return true;
        case SaveChoice::cancel:
            return false;
    }
    return false;
}

bool OpenFile::save() {
    if (!settle_disk_change_before_save()) {
        return false;
    }
    if (!document_.read_only_note().empty() &&
        !dialogs_.ask_yes_no(MESSAGE_TITLE, qtext(document_.read_only_question()))) {
        return false;
    }
    if (!document_.save_note().empty() &&
        !dialogs_.ask_yes_no(MESSAGE_TITLE, qtext(document_.save_note() + " Save anyway?"))) {
        return false;
    }
    try {
        document_.save(text());
    } catch (const std::exception& error) {
        dialogs_.error(MESSAGE_TITLE, QString::fromUtf8(error.what()));
        return false;
    }
    editor_->document()->setModified(false);
    forget_recovery();
    start_watch();
    emit note_changed(note());
    emit saved();
    return true;
}

// --- changes on disk ------------------------------------------------------------------------

void OpenFile::start_watch() {
    DiskBaseline recorded;
    if (file()) {
        recorded.record(*file());
    }
    start_watch(std::move(recorded));
}

void OpenFile::start_watch(DiskBaseline recorded) {
    kept_over_disk_ = false;
    missing_on_disk_ = false;
    disk_note_.clear();
    disk_ = std::move(recorded);
    if (file()) {
        watch_->watch(*file());
    } else {
        disk_.clear();
        watch_->stop();
    }
}

void OpenFile::on_disk_touched() {
    // A change seen while the question about an earlier one is open waits for its answer.
    if (asking_about_disk_ || !file()) {
        return;
    }
    const fs::path file = *this->file();
    switch (disk_.check()) {
        case DiskChange::same:
            return;
        case DiskChange::missing:
            disk_.record(file);
            missing_on_disk_ = true;
            set_disk_note(name_of(file) +
                          " was deleted or renamed on disk. The editor keeps its text; saving "
                          "writes it to " +
                          orva::paths::utf8(file) + " again.");
            return;
        case DiskChange::unreadable:
            set_disk_note(name_of(file) +
                          " can no longer be read on disk. The editor keeps its text.");
            return;
        case DiskChange::changed:
            take_disk_change(false);
            return;
    }
}

bool OpenFile::take_disk_change(bool before_save) {
    const fs::path file = *this->file();
    const std::string name = name_of(file);
    // Loaded apart first: a file that can no longer be opened (now binary, too large) must
    // leave the editor, its file and its text as they are.
    Document fresh;
    std::string text;
    try {
        text = fresh.load(file);
    } catch (const std::exception& error) {
        kept_over_disk_ = true;
        set_disk_note(name + " changed on disk and cannot be reloaded (" + error.what() +
                      "). The editor keeps its text.");
        // Left unrecorded, so that a save asks before it writes over that change.
        if (!before_save ||
            !dialogs_.ask_yes_no(MESSAGE_TITLE, qtext(disk_note_ + " Save your text over it?"))) {
            return false;
        }
        disk_.record(file);
        return true;
    }
    if (text == this->text()) {
        // The disk caught up with the editor (a patch written through the Local Bridge, say).
        document_ = std::move(fresh);
        disk_.record(file);
        editor_->document()->setModified(false);
        kept_over_disk_ = false;
        missing_on_disk_ = false;
        set_disk_note({});
        return true;
    }
    // A file that went and came back holds the editor's text only as it was loaded: without
    // edits since, there is nothing of the user's to drop.
    if (kept_over_disk_ || unsaved_since_load()) {
        asking_about_disk_ = true;
        const ReloadChoice choice = dialogs_.ask_reload_or_keep(
            MESSAGE_TITLE,
            QStringLiteral("%1 was changed on disk by another program. Reload it and drop your "
                           "unsaved edits, or keep your text?")
                .arg(qtext(name)));
        asking_about_disk_ = false;
        if (choice == ReloadChoice::keep) {
            disk_.record(file);
            kept_over_disk_ = true;
            missing_on_disk_ = false;
            set_disk_note("You kept your text over the change to " + name +
                          " on disk; saving replaces that change.");
            return true;
        }
        try {
            text = fresh.load(file);  // what the file holds now, after the question
        } catch (const std::exception&) {
            on_disk_touched();
            return false;
        }
    }
    document_ = std::move(fresh);
    disk_.record(file);
    forget_recovery();
    emit text_replaced();
    replace_keeping_place(editor_, file, text);
    editor_->document()->setModified(false);
    kept_over_disk_ = false;
    missing_on_disk_ = false;
    set_disk_note(name + " was changed on disk and has been reloaded.");
    // A save that was about to start must not write the text it no longer shows.
    return !before_save;
}

bool OpenFile::settle_disk_change_before_save() {
    if (disk_.check() != DiskChange::changed) {
        return true;
    }
    return take_disk_change(true);
}

// --- unsaved text kept against a crash ------------------------------------------------------

void OpenFile::keep_for_recovery() {
    if (!file()) {
        return;
    }
    const bool unsaved_anyway = kept_over_disk_ || missing_on_disk_;
    if (!unsaved_anyway && !editor_->document()->isModified()) {
        recovery_->forget(*file());
        return;
    }
    if (const SlicedLoad* loading = SlicedLoad::running_in(editor_)) {
        // The area takes no edit until the whole text is in.
        recovery_->keep_unless_saved(*file(), loading->whole_text(), document_.saved_text(),
                                     unsaved_anyway);
        return;
    }
    // Copying a large text at once would stop the typing for tens of milliseconds: it is
    // copied a slice per turn, and compared and written on the keeper's thread.
    copying_for_ = *file();
    copy_->start();
}

void OpenFile::hand_copy_to_keeper(const QString& text) {
    if (file() != copying_for_) {
        return;  // another file was loaded meanwhile
    }
    recovery_->keep_unless_saved(*file(), text, document_.saved_text(),
                                 kept_over_disk_ || missing_on_disk_);
}

void OpenFile::forget_recovery() {
    copy_->cancel();  // a copy that ends later must not bring the kept text back
    if (file()) {
        recovery_->forget(*file());
    }
}

void OpenFile::report_set_aside(const std::vector<SetAside>& damaged) {
    for (const SetAside& aside : damaged) {
        dialogs_.warning(MESSAGE_TITLE, qtext("A file of kept unsaved text could not be read (" +
                                              aside.reason + ") and was set aside as " +
                                              orva::paths::utf8(aside.recovery_file) + "."));
    }
}

void OpenFile::offer_kept_text() {
    if (!file()) {
        return;
    }
    FoundRecoveries found = recovery_->store().find_for(*file());
    report_set_aside(found.damaged);
    if (!found.texts.empty()) {
        offer_recovery(found.texts.front());
    }
}

bool OpenFile::offer_recovery(const RecoveredText& kept) {
    std::error_code error;
    const bool exists = fs::exists(kept.file, error);
    // When it was kept, and nothing more: the copy may come from this very session (a file
    // switched away from), not only from an editor that ended.
    std::string question = "Unsaved text of " + orva::paths::utf8(kept.file) + " was kept at " +
                           kept.saved_at + " UTC and has not been saved.";
    if (!exists) {
        question += " The file no longer exists; saving the text creates it again.";
    }
    question += " Restore it into the editor, or discard it?";
    switch (dialogs_.ask_restore_or_discard(MESSAGE_TITLE, qtext(question))) {
        case RestoreChoice::restore:
            return restore(kept, exists);
        case RestoreChoice::discard:
            recovery_->forget(kept.file);
            return false;
        case RestoreChoice::later:
            return false;
    }
    return false;
}

bool OpenFile::restore(const RecoveredText& kept, bool exists) {
    Document fresh;
    if (exists) {
        try {
            fresh.load(kept.file);
        } catch (const std::exception& error) {
            dialogs_.error(MESSAGE_TITLE,
                           qtext("The kept text cannot be restored: " + std::string(error.what()) +
                                 ". It stays kept in " +
                                 orva::paths::utf8(recovery_->store().path_for(kept.file)) + "."));
            return false;
        }
    } else {
        fresh.open_absent(kept.file);
    }
    ++load_generation_;  // a load still on the worker no longer applies
    loading_.reset();
    document_ = std::move(fresh);
    editor_->show_text(kept.file, kept.text, true);
    start_watch();
    kept_over_disk_ = !exists;
    set_disk_note("Restored the unsaved text kept at " + kept.saved_at + " UTC; it is not saved.");
    emit restored();
    return true;
}

}  // namespace quillbox
