#include "app/ui/quillbox_app.h"

#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBlock>
#include <algorithm>
#include <utility>

#include "app/ui/busy_note.h"
#include "app/ui/file_watch.h"
#include "app/ui/find_bar.h"
#include "app/ui/handler_guard.h"
#include "app/ui/project_search_pane.h"
#include "app/ui/window_icon.h"
#include "app/ui/window_layout.h"
#include "app/ui/window_style.h"
#include "orva_client_sdk/cloud/summit_api.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_client_sdk/tools/audit.h"
#include "orva_client_sdk/tools/policy.h"

namespace quillbox {

namespace {

constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 760;

}  // namespace

QuillboxApp::QuillboxApp(QMainWindow* root_window, Dialogs dialog_hooks)
    : root(root_window), dialogs(with_standard_dialogs(std::move(dialog_hooks), root_window)) {
    root->setWindowTitle(WINDOW_TITLE);
    root->setWindowIcon(quillbox_icon());
    root->resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    root->setStyleSheet(
        QStringLiteral("QMainWindow { background-color: %1; }").arg(DEFAULT_COLOURS.bg));

    // The facade's first construction runs readiness twice (its own run and the store's
    // start-up check); _init_database makes the third run.
    sdk = &orva::get_sdk();
    store = sdk->store;
    _init_database();
    summit = std::make_shared<orva::SummitHttpClient>(
        sdk->get_server_url(), [auth = sdk->auth] { return auth->get_access_token(); });
    // The window's own runner: only it is given the project folder.
    tool_manager = std::make_shared<orva::ToolManager>(sdk->config_dir, sdk->auth,
                                                       sdk->get_local_bridge_url());
    // Both exist since the facade's tool runner; these calls return them unchanged.
    audit = &orva::get_audit_logger(std::nullopt, store->get_or_create_device_id());
    policy = &orva::get_policy_manager();

    project_root_.reset();
    _apply_style();
    _build();
    root->installEventFilter(this);
    file_watch_ = new FileWatch(this);
    connect(file_watch_, &FileWatch::touched, this,
            [this] { run_handler("file changed on disk", [this] { _on_disk_touched(); }); });
    _start_recovery();
    _schedule_policy_refresh();
}

QuillboxApp::~QuillboxApp() = default;

void QuillboxApp::_apply_style() {
    bg = DEFAULT_COLOURS.bg;
    fg = DEFAULT_COLOURS.fg;
    accent = DEFAULT_COLOURS.accent;
    root->setStyleSheet(window_style_sheet({bg, fg, accent}));
}

void QuillboxApp::_build() {
    WindowWidgets w = build_window_layout(root, {bg, fg, accent});
    tree = w.tree;
    file_note = w.file_note;
    editor = w.editor;
    diff_note = w.diff_note;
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
    tool_buttons_ = {w.git_status, w.git_diff, w.apply_patch, w.run_tests};
    ask_button_ = w.ask;
    open_button_ = w.open_project;
    preview_button_ = w.preview_diff;
    busy_ = std::make_unique<BusyNote>(root->statusBar());
    connect(editor->find_bar(), &FindBar::work_started, this,
            [this](const QString& what) { busy_->begin(what); });
    connect(editor->find_bar(), &FindBar::work_ended, this,
            [this](const QString& what) { busy_->end(what); });
    tree->viewport()->installEventFilter(this);
    _build_project_search();
    _add_keys();
    _refresh_policy_label();
}

void QuillboxApp::_add_keys() {
    auto key = [this](QKeySequence keys, const char* name, void (QuillboxApp::*handler)()) {
        auto* shortcut = new QShortcut(keys, root);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, _as_handler(name, handler));
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_S), "_save_file", &QuillboxApp::_save_file);
    key(QKeySequence(Qt::CTRL | Qt::Key_O), "_open_project", &QuillboxApp::_open_project);
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), "_show_project_search",
        &QuillboxApp::_show_project_search);
}

void QuillboxApp::_build_project_search() {
    search_dock_ = new QDockWidget(QStringLiteral("Search the project"), root);
    search_dock_->setObjectName(QStringLiteral("project_search_dock"));
    project_search_ = new ProjectSearchPane([this](const QString& title, const QString& text) {
        return dialogs.ask_yes_no(title, text);
    });
    search_dock_->setWidget(project_search_);
    root->addDockWidget(Qt::BottomDockWidgetArea, search_dock_);
    search_dock_->hide();
    connect(project_search_, &ProjectSearchPane::work_started, this,
            [this](const QString& what) { busy_->begin(what); });
    connect(project_search_, &ProjectSearchPane::work_ended, this,
            [this](const QString& what) { busy_->end(what); });
    connect(project_search_, &ProjectSearchPane::open_requested, this,
            [this](const std::filesystem::path& file, int line, int column) {
                run_handler("opening a match", [&] { _open_match(file, line, column); });
            });
}

void QuillboxApp::_show_project_search() {
    project_search_->set_root(project_root_);
    search_dock_->show();
    search_dock_->raise();
    project_search_->focus_query();
}

void QuillboxApp::_open_match(const std::filesystem::path& file, int line, int column) {
    if (current_file() != file) {
        if (!_settle_unsaved_edits()) {
            return;
        }
        _load_file(file);
        if (current_file() != file) {
            return;  // refused; the error box said why
        }
        _select_current_file_row();
    }
    const QTextBlock block = editor->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) {
        return;  // the file has changed since the search
    }
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(column, block.length() - 1));
    editor->setTextCursor(cursor);
    editor->centerCursor();
    editor->setFocus();
}

void QuillboxApp::_connect(QPushButton* button, const char* name, void (QuillboxApp::*handler)()) {
    connect(button, &QPushButton::clicked, this, _as_handler(name, handler));
}

std::function<void()> QuillboxApp::_as_handler(const char* name, void (QuillboxApp::*handler)()) {
    return [this, name, handler] { run_handler(name, [this, handler] { (this->*handler)(); }); };
}

bool QuillboxApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root && event->type() == QEvent::Close) {
        bool may_close = false;
        run_handler("close", [this, &may_close] { may_close = _settle_unsaved_edits(); });
        if (!may_close) {
            event->ignore();
            return true;
        }
        // Saved, discarded or never changed: nothing needs keeping any more.
        _forget_recovery();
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

}  // namespace quillbox
