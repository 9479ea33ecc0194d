// The handlers of the project list and the editor: opening a project, loading, saving and
// previewing files, and the question about unsaved edits.

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <exception>
#include <system_error>

#include "app/core/diff_preview.h"
#include "app/core/list_dir.h"
#include "app/core/project_rows.h"
#include "app/core/syntax.h"
#include "app/ui/background_work.h"
#include "app/ui/busy_note.h"
#include "app/ui/code_editor.h"
#include "app/ui/project_search_pane.h"
#include "app/ui/quillbox_app.h"
#include "app/ui/text_area.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

// A row whose name is not UTF-8 (or not Unicode at all) shows U+FFFD in its text, which names
// no file; such a row keeps the entry's own path here.
constexpr int KEPT_PATH_ROLE = Qt::UserRole;

bool name_survives_as_text(const fs::path& entry) {
    const std::string name = orva::paths::utf8(entry.filename());
    return QString::fromStdString(name).toStdString() == name &&
           orva::paths::from_utf8(name) == entry.filename();
}

void show_note(QLabel* label, const std::string& note) {
    label->setText(QString::fromStdString(note));
    label->setVisible(!note.empty());
}

}  // namespace

void QuillboxApp::_open_project() {
    if (openings_running_ > 0) {
        return;  // one opening at a time; its button waits disabled meanwhile
    }
    std::optional<fs::path> chosen = dialogs.choose_folder();
    if (!chosen || chosen->empty()) {
        return;
    }
    open_project(*chosen);
}

void QuillboxApp::open_project(const fs::path& folder) {
    project_root_ = folder;
    project_search_->set_root(folder);
    const std::string folder_text = orva::paths::utf8(folder);
    _give_runner_project_path(folder_text);
    _register_project(folder_text);  // and then the list
}

void QuillboxApp::_refresh_tree() {
    tree->clear();
    if (!project_root_) {
        return;
    }
    std::vector<fs::path> entries;
    try {
        entries = _list_dir(*project_root_);
    } catch (const fs::filesystem_error& error) {
        dialogs.error(MESSAGE_TITLE,
                      QString::fromStdString("The folder " + orva::paths::utf8(*project_root_) +
                                             " cannot be listed: " + error.code().message()));
        return;
    }
    for (const fs::path& entry : entries) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(row_text(entry, is_directory_entry(entry))), tree);
        if (!name_survives_as_text(entry)) {
            item->setData(KEPT_PATH_ROLE, QVariant::fromValue(entry));
        }
    }
}

namespace {

fs::path path_of_row(const fs::path& project_root, const QListWidgetItem* item) {
    QVariant kept = item->data(KEPT_PATH_ROLE);
    if (kept.isValid()) {
        return kept.value<fs::path>();
    }
    return child_path_for_row(project_root, item->text().toStdString());
}

}  // namespace

std::optional<fs::path> QuillboxApp::_selected_child_path() const {
    if (!project_root_) {
        return std::nullopt;
    }
    QList<QListWidgetItem*> selected = tree->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return path_of_row(*project_root_, selected.front());
}

void QuillboxApp::_on_open_file() {
    std::optional<fs::path> file = _selected_child_path();
    std::error_code error;
    if (!file || !fs::is_regular_file(*file, error)) {
        return;  // directories are neither opened nor expanded
    }
    if (!_settle_unsaved_edits()) {
        _select_current_file_row();
        return;
    }
    _load_file(*file);
}

void QuillboxApp::_select_current_file_row() {
    if (project_root_ && current_file()) {
        for (int i = 0; i < tree->count(); ++i) {
            if (path_of_row(*project_root_, tree->item(i)) == *current_file()) {
                tree->setCurrentRow(i);
                return;
            }
        }
    }
    tree->clearSelection();
}

void QuillboxApp::_clear_preview() {
    // The preview never shows the differences of a text that is no longer in the editor.
    diff_view->clear();
    show_note(diff_note, {});
}

void QuillboxApp::_load_file(const fs::path& file) {
    _clear_preview();
    try {
        const std::string text = document_.load(file);
        editor->show_text(file, text);
    } catch (const std::exception& error) {
        editor->show_text(std::nullopt, {});
        dialogs.error(MESSAGE_TITLE, QString::fromUtf8(error.what()));
    }
    _watch_current_file();
    _show_file_note();
    if (current_file()) {
        _offer_recovery_for(*current_file());
    }
}

void QuillboxApp::_save_file() {
    if (!current_file()) {
        dialogs.warning(MESSAGE_TITLE, QStringLiteral("No file open."));
        return;
    }
    _write_current_file();
}

bool QuillboxApp::_write_current_file() {
    if (!_settle_disk_change_before_save()) {
        return false;
    }
    if (!document_.read_only_note().empty() &&
        !dialogs.ask_yes_no(MESSAGE_TITLE,
                            QString::fromStdString(document_.read_only_question()))) {
        return false;
    }
    if (!document_.save_note().empty() &&
        !dialogs.ask_yes_no(MESSAGE_TITLE,
                            QString::fromStdString(document_.save_note() + " Save anyway?"))) {
        return false;
    }
    try {
        document_.save(text_of(editor));
    } catch (const std::exception& error) {
        dialogs.error(MESSAGE_TITLE, QString::fromUtf8(error.what()));
        return false;
    }
    editor->document()->setModified(false);
    _forget_recovery();
    _watch_current_file();
    _show_file_note();
    return true;
}

void QuillboxApp::_preview_diff() {
    _preview_diff_then({});
}

void QuillboxApp::_preview_diff_then(std::function<void(bool, std::string&)> then) {
    if (!current_file()) {
        dialogs.warning(MESSAGE_TITLE, QStringLiteral("Open a file first."));
        return;
    }
    const fs::path file = *current_file();
    std::string text = text_of(editor);
    auto show = [this, then](DiffPreview& preview, std::string& compared) {
        set_text(diff_view, preview.text);
        show_note(diff_note, preview.save_note);
        if (then) {
            then(preview.text != NO_CHANGES, compared);
        }
    };
    if (text.size() < BACKGROUND_DIFF_BYTES) {
        DiffPreview preview = preview_diff(file, text);
        show(preview, text);
        return;
    }
    // A large diff takes seconds: it runs on a worker over a copy of the text, and the
    // window keeps answering.
    using Compared = std::pair<DiffPreview, std::string>;
    const QString what = QStringLiteral("Comparing %1 with the disk\u2026")
                             .arg(QString::fromStdString(orva::paths::utf8(file.filename())));
    busy_->begin(what);
    ++previews_running_;
    preview_button_->setEnabled(false);
    run_in_background<Compared>(
        this, "_preview_diff",
        [file, text = std::move(text)]() mutable {
            DiffPreview preview = preview_diff(file, text);
            return Compared{std::move(preview), std::move(text)};
        },
        [this, file, show](Compared& compared) {
            if (current_file() == file) {  // else another file is in the editor by now
                show(compared.first, compared.second);
            }
        },
        [this, what] {
            busy_->end(what);
            --previews_running_;
            preview_button_->setEnabled(true);
        });
}

bool QuillboxApp::_has_unsaved_edits() const {
    // The document's own flag rules out most cases without copying a large text.
    return current_file() && (text_not_on_disk_ || (editor->document()->isModified() &&
                                                    document_.has_unsaved_edits(text_of(editor))));
}

bool QuillboxApp::_settle_unsaved_edits() {
    if (!_has_unsaved_edits()) {
        // Back at the saved text (an undo, say) before the kept copy caught up: that copy
        // must not be offered later as unsaved text.
        _forget_recovery();
        return true;
    }
    QString name = QString::fromStdString(orva::paths::utf8(current_file()->filename()));
    switch (dialogs.ask_save_discard_cancel(MESSAGE_TITLE,
                                            QStringLiteral("Save changes to %1?").arg(name))) {
        case SaveChoice::save:
            return _write_current_file();
        case SaveChoice::discard:
            _forget_recovery();
            return true;
        case SaveChoice::cancel:
            return false;
    }
    return false;
}

}  // namespace quillbox
