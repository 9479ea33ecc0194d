#include "app/ui/quillbox_app.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <system_error>
#include <utility>

#include "app/core/diff_preview.h"
#include "app/core/list_dir.h"
#include "app/core/project_rows.h"
#include "app/ui/handler_guard.h"
#include "app/ui/text_area.h"
#include "app/ui/window_layout.h"
#include "app/ui/window_style.h"
#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/text_file.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 760;

QString qstring(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

QuillboxApp::QuillboxApp(QMainWindow* root_window, Dialogs dialog_hooks)
    : root(root_window), dialogs(with_standard_dialogs(std::move(dialog_hooks), root_window)) {
    root->setWindowTitle(WINDOW_TITLE);
    root->resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    root->setStyleSheet(
        QStringLiteral("QMainWindow { background-color: %1; }").arg(DEFAULT_COLOURS.bg));

    project_root.reset();
    _apply_style();
    _build();
    root->installEventFilter(this);
}

void QuillboxApp::_apply_style() {
    bg = DEFAULT_COLOURS.bg;
    fg = DEFAULT_COLOURS.fg;
    accent = DEFAULT_COLOURS.accent;
    root->setStyleSheet(window_style_sheet({bg, fg, accent}));
}

void QuillboxApp::_build() {
    WindowWidgets w = build_window_layout(root);
    tree = w.tree;
    editor = w.editor;
    diff_view = w.diff_view;
    ai_entry = w.ai_entry;
    ai_out = w.ai_out;
    terminal = w.terminal;
    policy_label = w.policy_label;

    _connect(w.open_project, "_open_project", &QuillboxApp::_open_project);
    _connect(w.save_file, "_save_file", &QuillboxApp::_save_file);
    _connect(w.git_status, "_git_status", &QuillboxApp::_git_status);
    _connect(w.git_diff, "_git_diff", &QuillboxApp::_git_diff);
    _connect(w.preview_diff, "_preview_diff", &QuillboxApp::_preview_diff);
    _connect(w.apply_patch, "_apply_patch_confirm", &QuillboxApp::_apply_patch_confirm);
    _connect(w.run_tests, "_run_tests", &QuillboxApp::_run_tests);
    _connect(w.execution_policy, "_show_policy_hint", &QuillboxApp::_show_policy_hint);
    _connect(w.ask, "_ai_ask", &QuillboxApp::_ai_ask);
    tree->viewport()->installEventFilter(this);

    current_file.reset();
}

void QuillboxApp::_connect(QPushButton* button, const char* name, void (QuillboxApp::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, name, handler] { run_handler(name, [this, handler] { (this->*handler)(); }); });
}

bool QuillboxApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root && event->type() == QEvent::Close) {
        bool may_close = false;
        run_handler("close", [this, &may_close] { may_close = _settle_unsaved_edits(); });
        if (!may_close) {
            event->ignore();
            return true;
        }
    } else if (tree != nullptr && watched == tree->viewport() &&
               event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Queued, so that the list has handled the click and selected its row first.
        QMetaObject::invokeMethod(
            this, [this] { run_handler("_on_open_file", [this] { _on_open_file(); }); },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void QuillboxApp::_open_project() {
    std::optional<fs::path> chosen = dialogs.choose_folder();
    if (!chosen || chosen->empty()) {
        return;
    }
    project_root = *chosen;
    _refresh_tree();
}

void QuillboxApp::_refresh_tree() {
    tree->clear();
    if (!project_root) {
        return;
    }
    for (const fs::path& entry : _list_dir(*project_root)) {
        tree->addItem(qstring(row_text(entry, is_directory_entry(entry))));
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

void QuillboxApp::_load_file(const fs::path& file) {
    try {
        std::string text = orva::text_file::read_text(file);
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
    QString name = qstring(orva::paths::utf8(current_file->filename()));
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

// The Local Bridge actions, the AI question and the policy hint need the SDK's tool runner,
// AI client and policy, which the window does not hold yet; until then their buttons do
// nothing.
void QuillboxApp::_git_status() {}
void QuillboxApp::_git_diff() {}
void QuillboxApp::_apply_patch_confirm() {}
void QuillboxApp::_run_tests() {}
void QuillboxApp::_ai_ask() {}
void QuillboxApp::_show_policy_hint() {}

}  // namespace quillbox
