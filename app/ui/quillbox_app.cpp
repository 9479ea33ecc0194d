#include "app/ui/quillbox_app.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <iostream>
#include <type_traits>
#include <utility>

#include "app/ui/ai_question.h"
#include "app/ui/busy_note.h"
#include "app/ui/code_editor.h"
#include "app/ui/diff_pane.h"
#include "app/ui/find_bar.h"
#include "app/ui/handler_guard.h"
#include "app/ui/open_file.h"
#include "app/ui/policy_status.h"
#include "app/ui/project.h"
#include "app/ui/project_search_pane.h"
#include "app/ui/project_tree.h"
#include "app/ui/text_area.h"
#include "app/ui/tool_requests.h"
#include "app/ui/window_icon.h"
#include "app/ui/window_style.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_client_sdk/tools/audit.h"
#include "orva_client_sdk/tools/policy.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 760;

// `handler` run as the event loop runs a handler: an error it does not catch ends it alone.
// Arguments of the signal that the handler does not take (a button's `checked`) are dropped.
template <typename Handler>
auto guarded(const char* name, Handler handler) {
    return [name, handler = std::move(handler)](auto&&... arguments) {
        run_handler(name, [&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(arguments)...>) {
                handler(arguments...);
            } else {
                handler();
            }
        });
    };
}

}  // namespace

QuillboxApp::QuillboxApp(QMainWindow* root_window, Dialogs dialog_hooks,
                         const std::optional<orva::Paths>& paths, WindowTimers timers)
    : root(root_window),
      dialogs(with_standard_dialogs(std::move(dialog_hooks), root_window)),
      timers_(timers) {
    root->setWindowTitle(WINDOW_TITLE);
    root->setWindowIcon(quillbox_icon());
    root->resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    root->setStyleSheet(
        QStringLiteral("QMainWindow { background-color: %1; }").arg(DEFAULT_COLOURS.bg));

    // The facade's first construction runs readiness twice (its own run and the store's
    // start-up check); _init_database makes the third run.
    sdk = paths ? &orva::get_sdk(*paths) : &orva::get_sdk();
    store = sdk->store();
    _init_database();
    ai_ = new AiQuestion(*sdk, this);
    tools_ = new ToolRequests(*sdk, dialogs, this);
    // Both exist since the facade's tool runner; these calls return them unchanged.
    audit = &orva::get_audit_logger(sdk->paths(), std::nullopt, store->get_or_create_device_id());
    policy = &orva::get_policy_manager(sdk->paths());

    _apply_style();
    _build();
    _connect_parts();
    root->installEventFilter(this);
    // Once the event loop runs: the window is on screen, and a folder given at the start is
    // open.
    QTimer::singleShot(0, this, guarded("offering kept text", [this] {
                           open_file_->offer_recoveries_at_start();
                       }));
}

QuillboxApp::~QuillboxApp() = default;

void QuillboxApp::_init_database() {
    // Reported on standard output only: the window opens all the same, and later store
    // operations fail in their own handlers.
    try {
        store->ensure_db_exists();
    } catch (const std::exception& error) {
        std::cout << "Database init error: " << error.what() << std::endl;
        try {
            orva::ensure_shared_store_ready(sdk->config_dir());
        } catch (const std::exception& retry_error) {
            std::cout << "Database init retry failed: " << retry_error.what() << std::endl;
        }
    }
}

void QuillboxApp::_apply_style() {
    bg = DEFAULT_COLOURS.bg;
    fg = DEFAULT_COLOURS.fg;
    accent = DEFAULT_COLOURS.accent;
    root->setStyleSheet(window_style_sheet({bg, fg, accent}));
}

void QuillboxApp::_build() {
    w_ = build_window_layout(root, {bg, fg, accent});
    busy_ = std::make_unique<BusyNote>(root->statusBar());
    project_ = new Project(*sdk, this);
    tree_ = new ProjectTree(w_.tree, dialogs, this);
    open_file_ = new OpenFile(w_.editor, dialogs, recovery_folder(fs::absolute(sdk->config_dir())),
                              timers_, this);
    diff_ = new DiffPane(w_.diff_view, w_.diff_note, dialogs, this);
    policy_status_ = new PolicyStatus(w_.policy_label, *policy, sdk->config_dir(), dialogs,
                                      timers_.policy_refresh, this);
    _build_project_search();
    _add_keys();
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
            [this](const fs::path& file, int line, int column) {
                run_handler("opening a match", [&] { _open_match(file, line, column); });
            });
}

void QuillboxApp::_show_project_search() {
    project_search_->set_root(project_->root());
    search_dock_->show();
    search_dock_->raise();
    project_search_->focus_query();
}

void QuillboxApp::_open_match(const fs::path& file, int line, int column) {
    if (current_file() != file) {
        if (!open_file_->settle_unsaved_edits()) {
            return;
        }
        if (!open_file_->load(file)) {
            return;  // refused; the error box said why
        }
        tree_->select(open_file_->file());
    }
    CodeEditor* editor = open_file_->editor();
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

void QuillboxApp::_connect_parts() {
    auto on_click = [this](QPushButton* button, const char* name, auto handler) {
        connect(button, &QPushButton::clicked, this, guarded(name, std::move(handler)));
    };
    on_click(w_.open_project, "_open_project", [this] { _open_project(); });
    on_click(w_.save_file, "_save_file", [this] {
        if (!open_file_->file()) {
            dialogs.warning(MESSAGE_TITLE, QStringLiteral("No file open."));
            return;
        }
        open_file_->save();
    });
    on_click(w_.git_status, "_git_status", [this] { tools_->git_status(project_->root()); });
    on_click(w_.git_diff, "_git_diff", [this] { tools_->git_diff(project_->root()); });
    on_click(w_.preview_diff, "_preview_diff", [this] { diff_->preview(open_file_); });
    on_click(w_.apply_patch, "_apply_patch_confirm", [this] { _apply_patch_confirm(); });
    on_click(w_.run_tests, "_run_tests", [this] { tools_->run_tests(project_->root()); });
    on_click(w_.execution_policy, "_show_policy_hint", [this] { policy_status_->show_hint(); });
    on_click(w_.ask, "_ai_ask", [this] { ai_->ask(w_.ai_entry->text(), project_->root()); });

    auto says_busy = [this](auto* part) {
        using Part = std::remove_pointer_t<decltype(part)>;
        connect(part, &Part::began, this, [this](const QString& what) { busy_->begin(what); });
        connect(part, &Part::ended, this, [this](const QString& what) { busy_->end(what); });
    };
    says_busy(project_);
    says_busy(tools_);
    says_busy(ai_);

    connect(project_, &Project::chosen, this, [this](const fs::path& folder) {
        tools_->set_project_path(orva::paths::utf8(folder));
        project_search_->set_root(folder);
    });
    connect(
        project_, &Project::registered, tree_,
        guarded("_refresh_tree", [this](const fs::path& folder) { tree_->show_project(folder); }));
    connect(project_, &Project::busy_changed, w_.open_project,
            [this](bool busy) { w_.open_project->setEnabled(!busy); });
    connect(tree_, &ProjectTree::file_chosen, this,
            guarded("_on_open_file", [this](const fs::path& file) { _on_open_file(file); }));

    connect(open_file_, &OpenFile::note_changed, w_.file_note, [this](const QString& note) {
        w_.file_note->setText(note);
        w_.file_note->setVisible(!note.isEmpty());
    });
    connect(open_file_, &OpenFile::text_replaced, diff_, &DiffPane::clear);
    connect(open_file_->editor()->find_bar(), &FindBar::work_started, this,
            [this](const QString& what) { busy_->begin(what); });
    connect(open_file_->editor()->find_bar(), &FindBar::work_ended, this,
            [this](const QString& what) { busy_->end(what); });
    connect(open_file_, &OpenFile::restored, this, [this] {
        tree_->select(open_file_->file());
        diff_->preview(open_file_);
    });

    connect(tools_, &ToolRequests::busy_changed, this, [this](bool busy) {
        for (QPushButton* button : {w_.git_status, w_.git_diff, w_.apply_patch, w_.run_tests}) {
            button->setEnabled(!busy);
        }
        policy_status_->set_policy_in_use(busy);
    });
    connect(tools_, &ToolRequests::git_diff_output, diff_, &DiffPane::show_text);
    connect(tools_, &ToolRequests::terminal_output, w_.terminal,
            [this](const QString& text) { set_text(w_.terminal, text.toStdString()); });
    connect(tools_, &ToolRequests::policy_read, policy_status_, &PolicyStatus::refresh_label);
    connect(ai_, &AiQuestion::busy_changed, w_.ask,
            [this](bool busy) { w_.ask->setEnabled(!busy); });
    connect(ai_, &AiQuestion::replied, w_.ai_out,
            [this](const QString& reply) { set_text(w_.ai_out, reply.toStdString()); });
}

void QuillboxApp::_add_keys() {
    // Ctrl+S saves and Ctrl+O opens a project, wherever the focus is in the window.
    auto key = [this](QKeySequence keys, QPushButton* button) {
        auto* shortcut = new QShortcut(keys, root);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_S), w_.save_file);
    key(QKeySequence(Qt::CTRL | Qt::Key_O), w_.open_project);
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), root);
    search->setContext(Qt::WindowShortcut);
    connect(search, &QShortcut::activated, this,
            guarded("_show_project_search", [this] { _show_project_search(); }));
}

void QuillboxApp::open_project(const fs::path& folder) {
    project_->open(folder);
}

const std::optional<fs::path>& QuillboxApp::project_root() const {
    return project_->root();
}

const std::optional<fs::path>& QuillboxApp::current_file() const {
    return open_file_->file();
}

int QuillboxApp::requests_running() const {
    return tools_->running() + ai_->running() + project_->opening();
}

void QuillboxApp::_open_project() {
    if (project_->opening() > 0) {
        return;  // one opening at a time; its button waits disabled meanwhile
    }
    std::optional<fs::path> chosen = dialogs.choose_folder();
    if (!chosen || chosen->empty()) {
        return;
    }
    open_project(*chosen);
}

void QuillboxApp::_on_open_file(const fs::path& file) {
    if (!open_file_->settle_unsaved_edits()) {
        tree_->select(open_file_->file());
        return;
    }
    open_file_->load(file);
}

void QuillboxApp::_apply_patch_confirm() {
    const bool has_changes = open_file_->file() && diff_->preview(open_file_);
    tools_->apply_patch(open_file_->file(), open_file_->file() ? open_file_->text() : "",
                        has_changes, open_file_->document().save_note());
}

bool QuillboxApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root && event->type() == QEvent::Close) {
        bool may_close = false;
        run_handler("close",
                    [this, &may_close] { may_close = open_file_->settle_unsaved_edits(); });
        if (!may_close) {
            event->ignore();
            return true;
        }
        // Saved, discarded or never changed: nothing needs keeping any more.
        open_file_->forget_recovery();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillbox
