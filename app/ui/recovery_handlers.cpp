// Unsaved text kept against a crash: written a moment after the edits pause, removed when the
// text is saved or discarded, and offered back at the next start or when its file is opened.

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <exception>
#include <system_error>

#include "app/ui/file_watch.h"
#include "app/ui/handler_guard.h"
#include "app/ui/quillbox_app.h"
#include "app/ui/recovery_keeper.h"
#include "app/ui/text_area.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

void QuillboxApp::_start_recovery() {
    recovery_ = new RecoveryKeeper(this, recovery_folder(fs::absolute(sdk->config_dir)));
    connect(editor->document(), &QTextDocument::contentsChanged, recovery_,
            &RecoveryKeeper::edited);
    connect(recovery_, &RecoveryKeeper::due, this,
            [this] { run_handler("keeping unsaved text", [this] { _keep_for_recovery(); }); });
    connect(recovery_, &RecoveryKeeper::write_failed, this, [this](const QString& reason) {
        recovery_note_ = "Unsaved text cannot be kept for recovery: " + reason.toStdString();
        _show_file_note();
    });
    connect(recovery_, &RecoveryKeeper::written, this, [this] {
        if (!recovery_note_.empty()) {
            recovery_note_.clear();
            _show_file_note();
        }
    });
    // Once the event loop runs: the window is on screen, and a folder given at the start is
    // open.
    QTimer::singleShot(0, this, [this] {
        run_handler("offering kept text", [this] { _offer_recoveries_at_start(); });
    });
}

void QuillboxApp::_keep_for_recovery() {
    if (!current_file()) {
        return;
    }
    std::string text = text_of(editor);
    const bool unsaved = text_not_on_disk_ ||
                         (editor->document()->isModified() && document_.has_unsaved_edits(text));
    if (unsaved) {
        recovery_->keep(*current_file(), std::move(text));
    } else {
        recovery_->forget(*current_file());
    }
}

void QuillboxApp::_forget_recovery() {
    if (current_file()) {
        recovery_->forget(*current_file());
    }
}

void QuillboxApp::_report_set_aside(const std::vector<SetAside>& damaged) {
    for (const SetAside& aside : damaged) {
        dialogs.warning(MESSAGE_TITLE, qtext("A file of kept unsaved text could not be read (" +
                                             aside.reason + ") and was set aside as " +
                                             orva::paths::utf8(aside.recovery_file) + "."));
    }
}

void QuillboxApp::_offer_recoveries_at_start() {
    FoundRecoveries found = recovery_->store().find_all();
    _report_set_aside(found.damaged);
    for (const RecoveredText& kept : found.texts) {
        if (_offer_recovery(kept)) {
            return;  // the editor holds one file; the others are offered when they are opened
        }
    }
}

void QuillboxApp::_offer_recovery_for(const fs::path& file) {
    FoundRecoveries found = recovery_->store().find_for(file);
    _report_set_aside(found.damaged);
    if (!found.texts.empty()) {
        _offer_recovery(found.texts.front());
    }
}

bool QuillboxApp::_offer_recovery(const RecoveredText& kept) {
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
    switch (dialogs.ask_restore_or_discard(MESSAGE_TITLE, qtext(question))) {
        case RestoreChoice::restore:
            return _restore(kept, exists);
        case RestoreChoice::discard:
            recovery_->forget(kept.file);
            return false;
        case RestoreChoice::later:
            return false;
    }
    return false;
}

bool QuillboxApp::_restore(const RecoveredText& kept, bool exists) {
    Document restored;
    if (exists) {
        try {
            restored.load(kept.file);
        } catch (const std::exception& error) {
            dialogs.error(MESSAGE_TITLE,
                          qtext("The kept text cannot be restored: " + std::string(error.what()) +
                                ". It stays kept in " +
                                orva::paths::utf8(recovery_->store().path_for(kept.file)) + "."));
            return false;
        }
    } else {
        restored.open_absent(kept.file);
    }
    document_ = std::move(restored);
    editor->show_text(kept.file, kept.text);
    editor->document()->setModified(true);
    _watch_current_file();
    text_not_on_disk_ = !exists;
    disk_note_ = "Restored the unsaved text kept at " + kept.saved_at + " UTC; it is not saved.";
    _show_file_note();
    _select_current_file_row();
    _preview_diff();
    return true;
}

}  // namespace quillbox
