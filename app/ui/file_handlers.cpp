// The handlers of the project list and the editor: opening a project, loading, saving and
// previewing files, and the question about unsaved edits.

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "app/core/diff_preview.h"
#include "app/core/editable_text.h"
#include "app/core/list_dir.h"
#include "app/core/project_rows.h"
#include "app/ui/quillbox_app.h"
#include "app/ui/text_area.h"
#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/text_file.h"

namespace fs = std::filesystem;

namespace quillbox {

void QuillboxApp::_open_project() {
    std::optional<fs::path> chosen = dialogs.choose_folder();
    if (!chosen || chosen->empty()) {
        return;
    }
    open_project(*chosen);
}

void QuillboxApp::open_project(const fs::path& folder) {
    project_root = folder;
    _refresh_tree();
}

void QuillboxApp::_refresh_tree() {
    tree->clear();
    if (!project_root) {
        return;
    }
    for (const fs::path& entry : _list_dir(*project_root)) {
        tree->addItem(QString::fromStdString(row_text(entry, is_directory_entry(entry))));
    }
}

std::optional<fs::path> QuillboxApp::_selected_child_path() const {
    if (!project_root) {
        return std::nullopt;
    }
    QList<QListWidgetItem*> selected = tree->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return child_path_for_row(*project_root, selected.front()->text().toStdString());
}

void QuillboxApp::_on_open_file() {
    std::optional<fs::path> file = _selected_child_path();
    std::error_code error;
    if (!file || !fs::is_regular_file(*file, error)) {
        return;  // directories are neither opened nor expanded
    }
    if (!_settle_unsaved_edits()) {
        return;
    }
    _load_file(*file);
}

namespace {

// Refuses a text that the editor would change on its own, so that a later save cannot.
void check_editable(const fs::path& file, std::string_view text) {
    if (auto character = first_character_the_editor_cannot_keep(text)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*character));
        throw std::runtime_error(orva::paths::utf8(file) + " holds the character " + code +
                                 ", which the editor cannot keep; it was not opened, so that "
                                 "saving cannot change it");
    }
}

}  // namespace

void QuillboxApp::_load_file(const fs::path& file) {
    try {
        std::string text = orva::text_file::read_text(file);
        check_editable(file, text);
        set_text(editor, text);
        current_file = file;
        last_saved_text_ = std::move(text);
    } catch (const std::exception& error) {
        // No file stays current: a later save must not write the empty editor over a file
        // whose content it never held.
        editor->clear();
        current_file.reset();
        last_saved_text_.clear();
        dialogs.error(MESSAGE_TITLE, QString::fromUtf8(error.what()));
    }
}

void QuillboxApp::_save_file() {
    if (!current_file) {
        dialogs.warning(MESSAGE_TITLE, QStringLiteral("No file open."));
        return;
    }
    _write_current_file();
}

bool QuillboxApp::_write_current_file() {
    std::string text = text_of(editor);
    try {
        orva::text_file::write_text(*current_file, text);
    } catch (const std::exception& error) {
        dialogs.error(MESSAGE_TITLE, QString::fromUtf8(error.what()));
        return false;
    }
    last_saved_text_ = std::move(text);
    editor->document()->setModified(false);
    return true;
}

void QuillboxApp::_preview_diff() {
    if (!current_file) {
        dialogs.warning(MESSAGE_TITLE, QStringLiteral("Open a file first."));
        return;
    }
    set_text(diff_view, preview_diff_text(*current_file, text_of(editor)));
}

bool QuillboxApp::_has_unsaved_edits() const {
    // The document's own flag rules out most cases without copying a large text.
    return current_file && editor->document()->isModified() && text_of(editor) != last_saved_text_;
}

bool QuillboxApp::_settle_unsaved_edits() {
    if (!_has_unsaved_edits()) {
        return true;
    }
    QString name = QString::fromStdString(orva::paths::utf8(current_file->filename()));
    switch (dialogs.ask_save_discard_cancel(MESSAGE_TITLE,
                                            QStringLiteral("Save changes to %1?").arg(name))) {
        case SaveChoice::save:
            return _write_current_file();
        case SaveChoice::discard:
            return true;
        case SaveChoice::cancel:
            return false;
    }
    return false;
}

}  // namespace quillbox
