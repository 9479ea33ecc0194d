#include "app/ui/quillbox_app.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <exception>
#include <future>
#include <iostream>
#include <system_error>
#include <type_traits>
#include <utility>

#include "app/core/session.h"
#include "app/core/view_settings.h"
#include "app/core/window_title.h"
#include "app/ui/after_first_paint.h"
#include "app/ui/ai_question.h"
#include "app/ui/busy_note.h"
#include "app/ui/code_editor.h"
#include "app/ui/diff_pane.h"
#include "app/ui/editor_tabs.h"
#include "app/ui/find_bar.h"
#include "app/ui/go_to_file.h"
#include "app/ui/handler_guard.h"
#include "app/ui/open_file.h"
#include "app/ui/policy_status.h"
#include "app/ui/project.h"
#include "app/ui/project_search_pane.h"
#include "app/ui/project_tree.h"
#include "app/ui/recent_projects.h"
#include "app/ui/tabs_session.h"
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
constexpr int SAVED_NOTE_MS = 3000;

// `handler` run as the event loop runs a handler: an error it does not catch ends it alone.
// Arguments of the signal that the handler does not take (a button's `checked`) are dropped.
template <typename Handler, typename... Arguments>
void call_with_what_it_takes(const Handler& handler, Arguments&... arguments) {
    if constexpr (std::is_invocable_v<const Handler&, Arguments&...>) {
        handler(arguments...);
    } else {
        handler();
    }
}

template <typename Handler>
auto guarded(const char* name, Handler handler) {
    // The choice lives in a function of its own: inside the inner lambda, clang 14 compiles
    // the branch that does not apply as well.
    return [name, handler = std::move(handler)](auto&&... arguments) {
        run_handler(name, [&] { call_with_what_it_takes(handler, arguments...); });
    };
}

// The window's own database check at start. Reported on standard output only: the window
// opens all the same, and later store operations fail in their own handlers.
void check_database(orva::ORVAClientSDK& sdk) {
    try {
        sdk.store()->ensure_db_exists();
    } catch (const std::exception& error) {
        std::cout << "Database init error: " << error.what() << std::endl;
        try {
            orva::ensure_shared_store_ready(sdk.config_dir());
        } catch (const std::exception& retry_error) {
            std::cout << "Database init retry failed: " << retry_error.what() << std::endl;
        }
    }
}

// The facade (made on first use: readiness, the store's start-up check, the settings), then
// the window's database check. Neither needs a widget.
orva::ORVAClientSDK* checked_sdk(const std::optional<orva::Paths>& paths) {
    orva::ORVAClientSDK& sdk = paths ? orva::get_sdk(*paths) : orva::get_sdk();
    check_database(sdk);
    return &sdk;
}

std::string utf8_name(const fs::path& path) {
    return orva::paths::utf8(path.filename());
}

}  // namespace

QuillboxApp::QuillboxApp(QMainWindow* root_window, Dialogs dialog_hooks,
                         const std::optional<orva::Paths>& paths, WindowTimers timers)
    : root(root_window),
      dialogs(with_standard_dialogs(std::move(dialog_hooks), root_window)),
      timers_(timers) {
    root->setWindowTitle(QString::fromUtf8(APPLICATION_TITLE.data(), APPLICATION_TITLE.size()));
    root->resize(WINDOW_WIDTH, WINDOW_HEIGHT);

    // On a worker while the menus and the layout are built. The facade's error, if any, comes
    // out of get() as it would have come out of get_sdk here.
    std::future<orva::ORVAClientSDK*> facade =
        std::async(std::launch::async, [paths] { return checked_sdk(paths); });
    _apply_style();  // the whole style sheet, the window's own background included
    menus_ = build_window_menus(root);
    w_ = build_window_layout(root);
    sdk = facade.get();
    store = sdk->store();
    ai_ = new AiQuestion(*sdk, this);
    tools_ = new ToolRequests(*sdk, dialogs, this);
    // Both exist since the facade's tool runner; these calls return them unchanged.
    audit = &orva::get_audit_logger(sdk->paths(), std::nullopt, store->get_or_create_device_id());
    policy = &orva::get_policy_manager(sdk->paths());

    _build();
    _connect_buttons();
    _connect_menus();
    _connect_view();
    _connect_files();
    _connect_requests();
    _name_controls();
    root->installEventFilter(this);
    recent_->refresh();
    after_first_paint(root, this, [this] { _build_after_first_paint(); });
    // Once the event loop runs: the window is on screen, and a folder given at the start is
    // open.
    QTimer::singleShot(
        0, this, guarded("offering kept text", [this] { tabs_->offer_recoveries_at_start(); }));
}

QuillboxApp::~QuillboxApp() = default;

void QuillboxApp::_apply_style() {
    bg = DEFAULT_COLOURS.bg;
    fg = DEFAULT_COLOURS.fg;
    accent = DEFAULT_COLOURS.accent;
    root->setStyleSheet(window_style_sheet({bg, fg, accent}));
}

void QuillboxApp::_build() {
    const fs::path config_dir = fs::absolute(sdk->config_dir());
    busy_ = std::make_unique<BusyNote>(root->statusBar());
    project_ = new Project(*sdk, this);
    tree_ = new ProjectTree(w_.tree, dialogs, this);
    tabs_ = new EditorTabs(w_.tabs, dialogs, recovery_folder(config_dir), timers_, QColor(fg),
                           QColor(bg), this);
    session_ = new TabsSession(*tabs_, SessionStore::path_in(config_dir), this);
    // The split measured its panes when the tabs held no editor yet, and the tabs do not
    // measure their editor until shown: shared by the rows that the editor and the preview
    // ask for.
    w_.split->setSizes(
        {tabs_->front()->editor()->sizeHint().height(), w_.diff_view->sizeHint().height()});
    diff_ = new DiffPane(w_.diff_view, w_.diff_note, dialogs, this);
    policy_status_ = new PolicyStatus(w_.policy_label, *policy, sdk->config_dir(), dialogs,
                                      timers_.policy_refresh, this);
    recent_ = new RecentProjects(menus_.recent_projects, *sdk, this);
    view_settings_file_ = view_settings_path(config_dir);
    tabs_->set_view(
        read_view_settings(view_settings_file_, CodeEditor::MIN_ZOOM, CodeEditor::MAX_ZOOM));
    menus_.show_white_space->setChecked(tabs_->view().show_white_space);
}

void QuillboxApp::_build_after_first_paint() {
    // Decoding the icon's images takes longer than building most of the window.
    root->setWindowIcon(quillbox_icon());
    _go_to_file();
    _project_search();
}

GoToFile* QuillboxApp::_go_to_file() {
    if (go_to_file_ == nullptr) {
        go_to_file_ = new GoToFile(root);
        connect(go_to_file_, &GoToFile::file_chosen, this,
                guarded("go to file", [this](const fs::path& file) { open_file(file); }));
        go_to_file_->set_project(project_->root());
    }
    return go_to_file_;
}

ProjectSearchPane* QuillboxApp::_project_search() {
    if (project_search_ != nullptr) {
        return project_search_;
    }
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
    project_search_->set_root(project_->root());
    return project_search_;
}

void QuillboxApp::_show_project_search() {
    ProjectSearchPane* pane = _project_search();
    pane->set_root(project_->root());
    search_dock_->show();
    search_dock_->raise();
    pane->focus_query();
}

void QuillboxApp::_open_match(const fs::path& file, int line, int column) {
    OpenFile* open = tabs_->open(file);
    if (open == nullptr) {
        return;  // refused; the error box said why
    }
    // A large file's line may not be in yet.
    open->when_whole([editor = open->editor(), line, column] {
        const QTextBlock block = editor->document()->findBlockByNumber(line - 1);
        if (!block.isValid()) {
            return;  // the file has changed since the search
        }
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + std::min(column, block.length() - 1));
        editor->setTextCursor(cursor);
        editor->centerCursor();
        editor->setFocus();
    });
}

void QuillboxApp::_connect_buttons() {
    auto on_click = [this](QPushButton* button, const char* name, auto handler) {
        connect(button, &QPushButton::clicked, this, guarded(name, std::move(handler)));
    };
    on_click(w_.open_project, "_open_project", [this] { _open_project(); });
    on_click(w_.save_file, "_save_file", [this] {
        if (const std::optional<fs::path>& loading = tabs_->front()->loading_file()) {
            dialogs.warning(
                MESSAGE_TITLE,
                QStringLiteral("%1 is still being loaded; it can be saved once it is in.")
                    .arg(QString::fromStdString(utf8_name(*loading))));
            return;
        }
        if (!tabs_->front()->file()) {
            dialogs.warning(MESSAGE_TITLE, QStringLiteral("No file open."));
            return;
        }
        tabs_->front()->save();
    });
    on_click(w_.git_status, "_git_status", [this] { tools_->git_status(project_->root()); });
    on_click(w_.git_diff, "_git_diff", [this] { tools_->git_diff(project_->root()); });
    on_click(w_.preview_diff, "_preview_diff", [this] { diff_->preview(tabs_->front()); });
    on_click(w_.apply_patch, "_apply_patch_confirm", [this] { _apply_patch_confirm(); });
    on_click(w_.run_tests, "_run_tests", [this] { tools_->run_tests(project_->root()); });
    on_click(w_.execution_policy, "_show_policy_hint", [this] { policy_status_->show_hint(); });
    on_click(w_.ask, "_ai_ask", [this] { ai_->ask(w_.ai_entry->text(), project_->root()); });
    connect(w_.ai_entry, &QLineEdit::returnPressed, w_.ask, &QPushButton::click);
}

void QuillboxApp::_connect_menus() {
    // The menu's entry for a button does what a click does, and only while the button may be
    // clicked; the button names the key in its tip.
    auto as_button = [](QAction* action, QPushButton* button) {
        connect(action, &QAction::triggered, button, &QPushButton::click);
        button->setToolTip(button->text() + QStringLiteral(" (%1)").arg(action->shortcut().toString(
                                                QKeySequence::NativeText)));
    };
    as_button(menus_.open_project, w_.open_project);
    as_button(menus_.save_file, w_.save_file);
    as_button(menus_.preview_diff, w_.preview_diff);
    as_button(menus_.git_status, w_.git_status);
    as_button(menus_.git_diff, w_.git_diff);
    as_button(menus_.run_tests, w_.run_tests);
    as_button(menus_.apply_patch, w_.apply_patch);
    as_button(menus_.execution_policy, w_.execution_policy);
    as_button(menus_.ask, w_.ask);
    auto on = [this](QAction* action, const char* name, auto handler) {
        connect(action, &QAction::triggered, this, guarded(name, std::move(handler)));
    };
    on(menus_.go_to_file, "go to file", [this] { _go_to_file()->open_list(); });
    on(menus_.search_project, "_show_project_search", [this] { _show_project_search(); });
    on(menus_.allow_commands, "allow commands",
       [this] { policy_status_->allow_commands(project_->root()); });
    // The entries for the keys that the editor in front takes itself.
    auto front_editor = [this] { return tabs_->front()->editor(); };
    using Mode = FindBar::Mode;
    on(menus_.find, "find", [front_editor] { front_editor()->find_bar()->open(Mode::find); });
    on(menus_.replace, "replace",
       [front_editor] { front_editor()->find_bar()->open(Mode::replace); });
    on(menus_.go_to_line, "go to line",
       [front_editor] { front_editor()->find_bar()->open(Mode::go_to_line); });
    on(menus_.find_next, "find next",
       [front_editor] { front_editor()->find_bar()->find_again(false); });
    on(menus_.find_previous, "find previous",
       [front_editor] { front_editor()->find_bar()->find_again(true); });
    on(menus_.matching_bracket, "matching bracket",
       [front_editor] { front_editor()->jump_to_matching_bracket(); });
    on(menus_.close_tab, "close tab", [this] { tabs_->close(tabs_->front()); });
    on(menus_.quit, "quit", [this] { root->close(); });
    on(menus_.next_tab, "next tab", [this] { tabs_->show_next(1); });
    on(menus_.previous_tab, "previous tab", [this] { tabs_->show_next(-1); });
    on(menus_.show_tree, "project tree", [this] { w_.tree->setFocus(); });
    on(menus_.show_editor, "editor", [this] { tabs_->front()->editor()->setFocus(); });
    connect(recent_, &RecentProjects::chosen, this,
            guarded("_open_project", [this](const fs::path& folder) { open_project(folder); }));
}

void QuillboxApp::_connect_view() {
    auto zoom_by = [this](int step) {
        CodeEditor* editor = tabs_->front()->editor();
        editor->set_zoom(step == 0 ? 0 : editor->zoom() + step);
    };
    connect(menus_.zoom_in, &QAction::triggered, this, [zoom_by] { zoom_by(1); });
    connect(menus_.zoom_out, &QAction::triggered, this, [zoom_by] { zoom_by(-1); });
    connect(menus_.zoom_reset, &QAction::triggered, this, [zoom_by] { zoom_by(0); });
    connect(tabs_, &EditorTabs::zoom_changed, this, [this] { _keep_view(tabs_->view()); });
    connect(menus_.show_white_space, &QAction::toggled, this, [this](bool shown) {
        ViewSettings view = tabs_->view();
        view.show_white_space = shown;
        _keep_view(view);
    });
    connect(menus_.ruler, &QAction::triggered, this,
            guarded("ruler", [this] { _ask_ruler_column(); }));
}

void QuillboxApp::_ask_ruler_column() {
    const std::optional<int> column = dialogs.ask_number(
        QStringLiteral("Ruler"), QStringLiteral("Draw a ruler at column (0: none):"),
        tabs_->view().ruler_column, 0, MAX_RULER_COLUMN);
    if (column) {
        ViewSettings view = tabs_->view();
        view.ruler_column = *column;
        _keep_view(view);
    }
}

void QuillboxApp::_keep_view(const ViewSettings& view) {
    tabs_->set_view(view);
    try {
        write_view_settings(view_settings_file_, view);
    } catch (const std::exception& error) {
        // The view still changes; only the next start will not show it so.
        std::cerr << "quillbox: the view settings cannot be kept: " << error.what() << std::endl;
    }
}

void QuillboxApp::_connect_files() {
    connect(project_, &Project::chosen, this, [this](const fs::path& folder) {
        tools_->set_project_path(orva::paths::utf8(folder));
        // Its files are listed from now on, before the project's vault is laid out in it.
        if (go_to_file_ != nullptr) {
            go_to_file_->set_project(folder);
        } else {
            _go_to_file();  // which takes the project as it is built
        }
        if (project_search_ != nullptr) {  // else it takes the project when it is built
            project_search_->set_root(folder);
        }
        _update_title();
    });
    connect(project_, &Project::registered, this,
            guarded("_refresh_tree", [this](const fs::path& folder) {
                tree_->show_project(folder);
                tree_->select(tabs_->front()->file());
                recent_->refresh();
            }));
    connect(tree_, &ProjectTree::file_chosen, this,
            guarded("_on_open_file", [this](const fs::path& file) { open_file(file); }));
    connect(tabs_, &EditorTabs::front_changed, this, [this] { _show_front(); });
    connect(tabs_, &EditorTabs::file_state_changed, this, [this](OpenFile* file) {
        if (file == tabs_->front()) {
            _update_title();
        }
    });
    connect(tabs_, &EditorTabs::note_changed, this, [this](OpenFile* file) {
        if (file == tabs_->front()) {
            w_.file_note->setText(file->note());
            w_.file_note->setVisible(!file->note().isEmpty());
        }
    });
    connect(tabs_, &EditorTabs::text_replaced, this, [this](OpenFile* file) {
        if (diff_->showing() == file) {
            diff_->clear();
        }
    });
    connect(tabs_, &EditorTabs::restored, this, [this](OpenFile* file) {
        tree_->select(file->file());
        diff_->preview(file);
    });
    connect(tabs_, &EditorTabs::saved, this, [this](OpenFile* file) {
        // The preview never shows as "(edited)" a text that is now on disk.
        if (diff_->showing() == file) {
            diff_->preview(file);
        }
        root->statusBar()->showMessage(
            QStringLiteral("Saved %1").arg(QString::fromStdString(utf8_name(*file->file()))),
            SAVED_NOTE_MS);
    });
    connect(tabs_, &EditorTabs::opened, this, [this] { session_->save(project_->root()); });
    connect(tabs_, &EditorTabs::closed, this, [this](const fs::path& file) {
        session_->save(project_->root());
        if (std::erase(waited_files_, file) > 0 && waited_files_.empty()) {
            emit waited_files_closed();
        }
    });
}

void QuillboxApp::_connect_requests() {
    auto says_busy = [this](auto* part) {
        using Part = std::remove_pointer_t<decltype(part)>;
        connect(part, &Part::began, this, [this](const QString& what) { busy_->begin(what); });
        connect(part, &Part::ended, this, [this](const QString& what) { busy_->end(what); });
    };
    says_busy(project_);
    says_busy(tools_);
    says_busy(ai_);
    says_busy(diff_);
    // "Apply patch" sends the text its preview compared: while a preview is still being
    // worked out it waits, as it does while another request runs.
    auto enable_patch = [this] {
        const bool free = tools_->running() == 0 && diff_->running() == 0;
        w_.apply_patch->setEnabled(free);
        menus_.apply_patch->setEnabled(free);
    };
    connect(diff_, &DiffPane::busy_changed, this, [this, enable_patch](bool busy) {
        w_.preview_diff->setEnabled(!busy);
        enable_patch();
    });
    connect(tabs_, &EditorTabs::work_started, this,
            [this](const QString& what) { busy_->begin(what); });
    connect(tabs_, &EditorTabs::work_ended, this,
            [this](const QString& what) { busy_->end(what); });
    connect(project_, &Project::busy_changed, this, [this](bool busy) {
        w_.open_project->setEnabled(!busy);
        menus_.open_project->setEnabled(!busy);
        menus_.recent_projects->menuAction()->setEnabled(!busy);
    });
    connect(tools_, &ToolRequests::busy_changed, this, [this, enable_patch](bool busy) {
        for (QPushButton* button : {w_.git_status, w_.git_diff, w_.run_tests}) {
            button->setEnabled(!busy);
        }
        for (QAction* action :
             {menus_.git_status, menus_.git_diff, menus_.run_tests, menus_.allow_commands}) {
            action->setEnabled(!busy);
        }
        enable_patch();
        policy_status_->set_policy_in_use(busy);
    });
    connect(tools_, &ToolRequests::git_diff_output, diff_, &DiffPane::show_text);
    connect(tools_, &ToolRequests::terminal_output, w_.terminal,
            [this](const QString& text) { set_text(w_.terminal, text.toStdString()); });
    connect(tools_, &ToolRequests::policy_read, policy_status_, &PolicyStatus::refresh_label);
    connect(ai_, &AiQuestion::busy_changed, this, [this](bool busy) {
        w_.ask->setEnabled(!busy);
        menus_.ask->setEnabled(!busy);
    });
    connect(ai_, &AiQuestion::replied, w_.ai_out,
            [this](const QString& reply) { set_text(w_.ai_out, reply.toStdString()); });
}

void QuillboxApp::_name_controls() {
    // What a screen reader says for each control; the buttons say their own text.
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->setAccessibleName(button->text());
    }
    w_.tree->setAccessibleName(QStringLiteral("Project tree"));
    w_.tabs->setAccessibleName(QStringLiteral("Open files"));
    w_.diff_view->setAccessibleName(QStringLiteral("Diff preview"));
    w_.ai_entry->setAccessibleName(QStringLiteral("Question for Summit"));
    w_.ai_out->setAccessibleName(QStringLiteral("Summit's reply"));
    w_.terminal->setAccessibleName(QStringLiteral("Terminal / Test output"));
    w_.policy_label->setAccessibleName(QStringLiteral("Execution policy mode"));
    w_.file_note->setAccessibleName(QStringLiteral("Note on the file"));
    w_.diff_note->setAccessibleName(QStringLiteral("Note on the diff"));
}

// --- the project and its files ----------------------------------------------------------------

bool QuillboxApp::_close_files(const std::optional<fs::path>& keeping) {
    return session_->closing(project_->root(), [this, &keeping] {
        return keeping ? tabs_->close_outside(*keeping) : tabs_->close_all();
    });
}

bool QuillboxApp::open_project(const fs::path& folder, const std::vector<fs::path>& files) {
    // No file of the project before stays in the editor; those of the new one may.
    if (!_close_files(folder)) {
        return false;
    }
    project_->open(folder);
    if (files.empty()) {
        session_->restore(folder);
    }
    for (const fs::path& file : files) {
        open_file(file);
    }
    return true;
}

void QuillboxApp::reopen_last_session() {
    if (std::optional<fs::path> last = session_->last_project()) {
        std::error_code error;
        if (fs::is_directory(*last, error)) {
            open_project(*last);
        }
    }
}

void QuillboxApp::open_file(const fs::path& file) {
    tabs_->open(file);
}

void QuillboxApp::set_keeps_session(bool keeps) {
    session_->set_keeping(keeps);
}

void QuillboxApp::wait_for(const std::vector<fs::path>& files) {
    waited_files_ = files;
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

const std::optional<fs::path>& QuillboxApp::project_root() const {
    return project_->root();
}

const std::optional<fs::path>& QuillboxApp::current_file() const {
    return tabs_->front()->file();
}

int QuillboxApp::requests_running() const {
    return tools_->running() + ai_->running() + project_->opening() + diff_->running();
}

bool QuillboxApp::listing() const {
    return tree_->listing();
}

// --- what the window shows of the file in front --------------------------------------------

void QuillboxApp::_show_front() {
    OpenFile* front = tabs_->front();
    w_.file_note->setText(front->note());
    w_.file_note->setVisible(!front->note().isEmpty());
    if (diff_->showing() != front) {
        diff_->clear();
    }
    tree_->select(front->file());
    _update_title();
}

void QuillboxApp::_update_title() {
    OpenFile* front = tabs_->front();
    const std::string file_name = front->file() ? utf8_name(*front->file()) : "";
    const std::string project_name = project_->root() ? utf8_name(*project_->root()) : "";
    root->setWindowTitle(
        QString::fromStdString(window_title(file_name, front->has_unsaved_edits(), project_name)));
}

void QuillboxApp::_apply_patch_confirm() {
    OpenFile* front = tabs_->front();
    if (!front->file()) {
        tools_->apply_patch(std::nullopt, "", false, "");
        return;
    }
    // What is written is the text the preview compared, also when the preview of a large
    // text ran in the background while the typing went on; the pane calls back only while
    // that file is still open with that text.
    diff_->preview(front, [this, front](bool has_changes, std::string& compared) {
        tools_->apply_patch(front->file(), std::move(compared), has_changes,
                            front->document().save_note());
    });
}

bool QuillboxApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root && event->type() == QEvent::Close) {
        bool may_close = false;
        run_handler("close", [this, &may_close] { may_close = _close_files(std::nullopt); });
        if (!may_close) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillbox
