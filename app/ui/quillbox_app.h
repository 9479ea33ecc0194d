#pragma once

// The editor window's application object: it builds the window's parts, lays them out and
// connects them. What the parts do lives in their own classes: the open file, the project and
// its list, the diff preview, the tool requests, the AI question and the policy status.

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/ui/dialogs.h"
#include "app/ui/window_layout.h"
#include "app/ui/window_timers.h"
#include "orva_client_sdk/settings/paths.h"

class QDockWidget;
class QMainWindow;

namespace orva {
class AuditLogger;
class ORVAClientSDK;
class PolicyManager;
class SharedStore;
}  // namespace orva

namespace quillbox {

class AiQuestion;
class BusyNote;
class DiffPane;
class OpenFile;
class PolicyStatus;
class Project;
class ProjectSearchPane;
class ProjectTree;
class ToolRequests;

inline const QString WINDOW_TITLE = QStringLiteral("ORVA Quillbox");

class QuillboxApp : public QObject {
    Q_OBJECT

public:
    // Obtains the process-wide SDK facade (on `paths` when given and it is the first; its
    // failure ends the construction), checks the database, builds the window's parts on
    // `root`, and starts the policy refresh. Dialog hooks left unset show the standard dialogs;
    // the parts' timers wait as `timers` say. The caller shows the window.
    explicit QuillboxApp(QMainWindow* root, Dialogs dialogs = {},
                         const std::optional<orva::Paths>& paths = std::nullopt,
                         WindowTimers timers = {});
    ~QuillboxApp() override;

    // Opens `folder` as the project: what "Open project" does once the folder is chosen, and
    // what the start does with a folder given on the command line. Hands the folder to the
    // window's tool runner, then in the background registers the project (a database error
    // goes to the standard error stream and the list is not refreshed), lays out its vault
    // (errors ignored) and, back on the GUI thread, lists it. Returns at once.
    void open_project(const std::filesystem::path& folder);

    // The open project folder and the file in the editor; none until chosen.
    const std::optional<std::filesystem::path>& project_root() const;
    const std::optional<std::filesystem::path>& current_file() const;

    // How many requests (tool requests, the AI question, a project's registration) are running
    // in the background.
    int requests_running() const;

    QString bg, fg, accent;

protected:
    // Asks about unsaved edits before the window closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's own database check at start; reported on standard output only.
    void _init_database();
    void _apply_style();
    void _build();
    void _connect_parts();
    void _add_keys();

    // The project search pane (Ctrl+Shift+F) in a dock under the window, and opening the
    // file of a match at its line.
    void _build_project_search();
    void _show_project_search();
    void _open_match(const std::filesystem::path& file, int line, int column);

    void _open_project();
    void _on_open_file(const std::filesystem::path& file);
    void _apply_patch_confirm();

    QMainWindow* root;
    Dialogs dialogs;
    WindowTimers timers_;
    orva::ORVAClientSDK* sdk = nullptr;
    std::shared_ptr<orva::SharedStore> store;
    orva::AuditLogger* audit = nullptr;
    orva::PolicyManager* policy = nullptr;

    std::unique_ptr<BusyNote> busy_;
    Project* project_ = nullptr;
    ProjectTree* tree_ = nullptr;
    OpenFile* open_file_ = nullptr;
    DiffPane* diff_ = nullptr;
    ToolRequests* tools_ = nullptr;
    AiQuestion* ai_ = nullptr;
    PolicyStatus* policy_status_ = nullptr;
    WindowWidgets w_{};
    QDockWidget* search_dock_ = nullptr;
    ProjectSearchPane* project_search_ = nullptr;
};

}  // namespace quillbox
