#pragma once

// The editor window's application object: it lays out the window, wires its buttons and
// shows what its handlers find. The document it edits, the layout and the rest of the logic
// that needs no widgets live in files of their own.

#include <QList>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/disk_baseline.h"
#include "app/core/document.h"
#include "app/core/recovery_store.h"
#include "app/ui/code_editor.h"  // the handlers use the editor as a text area
#include "app/ui/dialogs.h"
#include "orva_core/json_text.h"

class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;

namespace orva {
class AuditLogger;
class ORVAClientSDK;
class PolicyManager;
class SharedStore;
class SummitHttpClient;
class ToolManager;
class ToolRunResult;
}  // namespace orva

namespace quillbox {

class BusyNote;
class ProjectSearchPane;
class FileWatch;
class RecoveryKeeper;
struct WindowWidgets;

inline const QString WINDOW_TITLE = QStringLiteral("ORVA Quillbox");
inline const QString MESSAGE_TITLE = QStringLiteral("Quillbox");
inline constexpr int POLICY_REFRESH_MS = 5000;

class QuillboxApp : public QObject {
    Q_OBJECT

public:
    // Obtains the process-wide SDK facade (whose failure ends the construction), checks the
    // database, builds the window's own AI client and tool runner and the content on `root`,
    // and starts the policy refresh. Dialog hooks left unset show the standard dialogs. The
    // caller shows the window.
    explicit QuillboxApp(QMainWindow* root, Dialogs dialogs = {});
    ~QuillboxApp() override;

    // Opens `folder` as the project: what "Open project" does once the folder is chosen,
    // and what the start does with a folder given on the command line. Hands the folder to
    // the window's tool runner, then in the background registers the project (a database
    // error goes to the standard error stream and the list is not refreshed), lays out its
    // vault (errors ignored) and, back on the GUI thread, lists it. Returns at once.
    void open_project(const std::filesystem::path& folder);

    // The open project folder and the file in the editor; none until chosen.
    const std::optional<std::filesystem::path>& project_root() const { return project_root_; }
    const std::optional<std::filesystem::path>& current_file() const {
        return document_.current_file();
    }

    // How many requests (tool requests, the AI question, a project's registration, a large
    // diff preview) are running in the background.
    int requests_running() const {
        return tool_requests_running_ + ai_requests_running_ + openings_running_ +
               previews_running_;
    }

    // Texts of this many bytes or more are compared for the diff preview on a worker thread.
    static constexpr std::size_t BACKGROUND_DIFF_BYTES = 1'000'000;

    QString bg, fg, accent;

protected:
    // Asks about unsaved edits before the window closes, and turns a double click of the
    // left button on the project list into loading the selected file.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The SDK wiring: the window's own database check, the policy label and its refresh
    // every POLICY_REFRESH_MS, and the "Execution Policy" button.
    void _init_database();
    void _refresh_policy_label();
    void _schedule_policy_refresh();
    void _show_policy_hint();

    void _apply_style();
    void _build();
    void _connect(QPushButton* button, const char* name, void (QuillboxApp::*handler)());
    // Ctrl+S saves and Ctrl+O opens a project, wherever the focus is in the window.
    void _add_keys();
    // The project search pane (Ctrl+Shift+F) in a dock under the window, and opening the
    // file of a match at its line.
    void _build_project_search();
    void _show_project_search();
    void _open_match(const std::filesystem::path& file, int line, int column);
    // `handler` run as the event loop runs a handler (see handler_guard.h).
    std::function<void()> _as_handler(const char* name, void (QuillboxApp::*handler)());

    // Project list and files.
    void _open_project();
    void _refresh_tree();
    std::optional<std::filesystem::path> _selected_child_path() const;
    void _on_open_file();
    void _load_file(const std::filesystem::path& file);
    void _clear_preview();
    void _save_file();
    void _preview_diff();
    // The preview, then `then` with whether it found differences and the text it compared;
    // large texts are compared on a worker thread (BACKGROUND_DIFF_BYTES).
    void _preview_diff_then(std::function<void(bool, std::string&)> then);

    // Unsaved edits: whether the editor's text differs from the text last loaded or saved,
    // and the Save/Discard/Cancel question; true when the caller may go on.
    bool _has_unsaved_edits() const;
    bool _settle_unsaved_edits();
    // Writes the editor's text to the current file, asking first when the save would also
    // change bytes the editor cannot hold; true when it was written.
    bool _write_current_file();
    // Selects the row of the file in the editor, or no row when the list does not show it.
    void _select_current_file_row();

    // The file in the editor changed on disk by another program (disk_change_handlers.cpp).
    // Starts watching the current file as it is now on disk, or stops when there is none.
    void _watch_current_file();
    void _on_disk_touched();
    // Reloads the changed file, or asks first when the editor holds unsaved edits; true when
    // a save that is about to start (`before_save`) may write the editor's text.
    bool _take_disk_change(bool before_save);
    // Before a save: a change on disk that the user has not been asked about is taken first;
    // true when the save may go on.
    bool _settle_disk_change_before_save();
    // Unsaved text kept against a crash (recovery_handlers.cpp).
    void _start_recovery();
    // Keeps the editor's text when it is unsaved, else removes what was kept.
    void _keep_for_recovery();
    // The current file's text was saved or discarded: what was kept for it goes.
    void _forget_recovery();
    void _offer_recoveries_at_start();
    void _offer_recovery_for(const std::filesystem::path& file);
    // Asks what to do with `kept`; true when it was restored into the editor.
    bool _offer_recovery(const RecoveredText& kept);
    bool _restore(const RecoveredText& kept, bool exists);
    void _report_set_aside(const std::vector<SetAside>& damaged);

    // The note over the editor: what happened on disk, then what a save would change.
    void _show_file_note();

    // The actions that go through the Local Bridge, and the AI panel.
    void _git_status();
    void _git_diff();
    void _apply_patch_confirm();
    // After the preview: asks and sends the patch with `text`, or says there is nothing to do.
    void _send_patch(bool has_changes, std::string text);
    void _run_tests();
    void _ai_ask();
    // Requests that wait run in the background (request_state.cpp). Starts one tool
    // request through the window's runner, saying `what` runs, with the tool buttons disabled
    // until it ends; `show` then gets its result on the GUI thread.
    void _start_tool_request(const QString& what, const std::string& tool, orva::Json parameters,
                             std::function<void(const orva::ToolRunResult&)> show);
    // The tool buttons are enabled when no tool request runs.
    void _enable_tool_buttons();
    // A tool request ended: a project opened meanwhile reaches the runner now.
    void _tool_request_ended();
    // Gives the runner the project folder, or keeps it until the running request has ended.
    void _give_runner_project_path(const std::string& folder);
    // Registers the project and lays out its vault in the background, then lists the folder;
    // "Open project" waits disabled meanwhile.
    void _register_project(const std::string& folder);
    // `command` in the project folder, in the background; `show` gets its result. Only the
    // warning, and no request, when no project is open.
    void _start_project_command(const char* command,
                                std::function<void(const orva::ToolRunResult&)> show);
    // The command's output text (else `fallback`) in `pane`, and the command warning after a
    // refusal.
    void _show_command_output(const orva::ToolRunResult& result, QPlainTextEdit* pane,
                              std::string_view fallback);
    // A refused command: its text in the terminal pane and the policy's reason in a warning.
    void _show_command_refusal(const orva::ToolRunResult& result);

    QMainWindow* root;
    Dialogs dialogs;
    orva::ORVAClientSDK* sdk = nullptr;
    std::shared_ptr<orva::SharedStore> store;
    // Shared with the request in flight, which may outlive the window.
    std::shared_ptr<orva::SummitHttpClient> summit;
    std::shared_ptr<orva::ToolManager> tool_manager;
    orva::AuditLogger* audit = nullptr;
    orva::PolicyManager* policy = nullptr;
    std::optional<std::filesystem::path> project_root_;
    Document document_;
    DiskBaseline disk_;
    FileWatch* file_watch_ = nullptr;
    // The editor holds text that is not on disk although it may equal the text last loaded:
    // kept over another program's change, or of a file that was deleted.
    bool text_not_on_disk_ = false;
    bool asking_about_disk_ = false;
    std::string disk_note_;
    RecoveryKeeper* recovery_ = nullptr;
    std::string recovery_note_;
    std::unique_ptr<BusyNote> busy_;
    QList<QPushButton*> tool_buttons_;
    QPushButton* ask_button_ = nullptr;
    int tool_requests_running_ = 0;
    int ai_requests_running_ = 0;
    int openings_running_ = 0;
    int previews_running_ = 0;
    QPushButton* open_button_ = nullptr;
    QPushButton* preview_button_ = nullptr;
    std::optional<std::string> pending_project_path_;
    QListWidget* tree = nullptr;
    QLabel* file_note = nullptr;
    CodeEditor* editor = nullptr;
    QLabel* diff_note = nullptr;
    QPlainTextEdit* diff_view = nullptr;
    QLineEdit* ai_entry = nullptr;
    QPlainTextEdit* ai_out = nullptr;
    QPlainTextEdit* terminal = nullptr;
    QLabel* policy_label = nullptr;
    QDockWidget* search_dock_ = nullptr;
    ProjectSearchPane* project_search_ = nullptr;
};

}  // namespace quillbox
