#pragma once

// The editor window's application object: it builds the window's parts, lays them out and
// connects them. What the parts do lives in their own classes: the open files and their tabs,
// the project and its tree, the diff preview, the tool requests, the AI question, the policy
// status, the session, "Go to file", the recent projects and the project search.

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/ui/dialogs.h"
#include "app/ui/window_layout.h"
#include "app/ui/window_menus.h"
#include "app/ui/window_timers.h"
#include "orva_client_sdk/settings/paths.h"

class QDockWidget;
class QMainWindow;
class QPushButton;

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
class EditorTabs;
class GoToFile;
class OpenFile;
class PolicyStatus;
class Project;
class ProjectSearchPane;
class ProjectTree;
class RecentProjects;
class TabsSession;
class ToolRequests;
struct ViewSettings;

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
    // what the start does with a folder given on the command line. The files of the project
    // before are closed first, with one question for their unsaved edits (no means the project
    // stays as it was: false). Hands the folder to the window's tool runner, then in the
    // background registers the project (a database error goes to the standard error stream and
    // the tree is not shown), lays out its vault (errors ignored) and shows its tree. Opens
    // `files`, or when none are given the files of the project's last session.
    bool open_project(const std::filesystem::path& folder,
                      const std::vector<std::filesystem::path>& files = {});
    // Opens the project of the last session with its files, when there was one.
    void reopen_last_session();
    // Opens `file` in a tab of its own, or brings its tab to the front.
    void open_file(const std::filesystem::path& file);
    // Whether the window writes its session (the open files) when it closes or changes
    // project; a window started to edit one file for another program does not.
    void set_keeps_session(bool keeps);

    // The open project folder and the file in front; none until chosen.
    const std::optional<std::filesystem::path>& project_root() const;
    const std::optional<std::filesystem::path>& current_file() const;

    // How many requests (tool requests, the AI question, a project's registration, a large
    // diff preview) are running in the background.
    int requests_running() const;
    // True while the project tree's first level is still being read.
    bool listing() const;

    QString bg, fg, accent;

    // waited_files_closed() follows once the tab of each of `files` has been closed.
    void wait_for(const std::vector<std::filesystem::path>& files);

signals:
    // The tabs of the files given to wait_for() have all been closed.
    void waited_files_closed();

protected:
    // Asks about unsaved edits before the window closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _apply_style();
    // The parts that take the facade, once the menus and the layout exist.
    void _build();
    void _connect_buttons();
    void _connect_menus();
    void _connect_files();
    void _connect_requests();
    void _name_controls();

    // What the first frame does not show, built once it is on screen: the window's icon,
    // "Go to file" (which starts listing the project's files) and the project search pane.
    void _build_after_first_paint();
    // "Go to file", built on its first use unless it was built after the first paint.
    GoToFile* _go_to_file();
    // The project search pane (Ctrl+Shift+F) in a dock under the window, built as "Go to
    // file" is; and opening the file of a match at its line.
    ProjectSearchPane* _project_search();
    void _show_project_search();
    void _open_match(const std::filesystem::path& file, int line, int column);

    // The View menu's settings: shown by every tab and kept in the settings file.
    void _connect_view();
    void _keep_view(const ViewSettings& view);
    void _ask_ruler_column();

    void _open_project();
    void _apply_patch_confirm();
    void _show_front();
    void _update_title();
    // Closes every tab but those of files within `keeping`, with one question for all unsaved
    // edits, keeping them in the session; true when all were closed.
    bool _close_files(const std::optional<std::filesystem::path>& keeping);

    QMainWindow* root;
    Dialogs dialogs;
    WindowTimers timers_;
    orva::ORVAClientSDK* sdk = nullptr;
    std::shared_ptr<orva::SharedStore> store;
    orva::AuditLogger* audit = nullptr;
    orva::PolicyManager* policy = nullptr;

    WindowWidgets w_{};
    WindowMenus menus_{};
    std::unique_ptr<BusyNote> busy_;
    TabsSession* session_ = nullptr;
    Project* project_ = nullptr;
    ProjectTree* tree_ = nullptr;
    EditorTabs* tabs_ = nullptr;
    DiffPane* diff_ = nullptr;
    ToolRequests* tools_ = nullptr;
    AiQuestion* ai_ = nullptr;
    PolicyStatus* policy_status_ = nullptr;
    GoToFile* go_to_file_ = nullptr;
    RecentProjects* recent_ = nullptr;
    QDockWidget* search_dock_ = nullptr;
    ProjectSearchPane* project_search_ = nullptr;
    std::filesystem::path view_settings_file_;
    std::vector<std::filesystem::path> waited_files_;
};

}  // namespace quillbox
