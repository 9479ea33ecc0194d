#pragma once

// The window's tool requests through its own tool runner: git status, git diff, the tests and
// the confirmed patch, each judged by the execution policy, sent to the Local Bridge and
// recorded, one at a time, in the background. What a request finds is shown in a message box
// or handed on by a signal for a pane.

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/dialogs.h"
#include "orva_core/json_text.h"

namespace orva {
class ORVAClientSDK;
class ToolManager;
class ToolRunResult;
}  // namespace orva

namespace quillbox {

class ToolRequests : public QObject {
    Q_OBJECT

public:
    // Builds the window's own runner from the facade's configuration directory, its
    // authentication store and the Local Bridge's URL.
    ToolRequests(orva::ORVAClientSDK& sdk, const Dialogs& dialogs, QObject* parent);

    // How many requests are running: 0 or 1.
    int running() const { return running_; }

    // Hands the project folder to the runner, which tests the targets of writing tools
    // against it; while a request runs, once it has ended.
    void set_project_path(const std::string& folder);

    // The three commands run in `project`; without a project only the warning "Open a
    // project first." is shown.
    void git_status(const std::optional<std::filesystem::path>& project);
    void git_diff(const std::optional<std::filesystem::path>& project);
    void run_tests(const std::optional<std::filesystem::path>& project);

    // Writes `content` over `file` through the Local Bridge after the user confirms.
    // `has_changes` says whether the preview, already shown, found differences; without a
    // file only the warning "No file open." is shown. `save_note` (what a save would change
    // beyond the edits) is asked about as a save asks.
    void apply_patch(const std::optional<std::filesystem::path>& file, std::string content,
                     bool has_changes, const std::string& save_note);

signals:
    // A request began or ended; `what` says what runs ("Running “git diff” through the Local
    // Bridge…").
    void began(const QString& what);
    void ended(const QString& what);
    // A request is running (the tool buttons wait), or none.
    void busy_changed(bool busy);
    // The output of git diff, for the diff preview, and for the terminal pane: the tests', a
    // refusal's, a long git status.
    void git_diff_output(const QString& text);
    void terminal_output(const QString& text);
    // git status has read the policy: the label may show it at once.
    void policy_read();

private:
    void start(const QString& what, const std::string& tool, orva::Json parameters,
               std::function<void(const orva::ToolRunResult&)> show);
    void start_command(const char* command, const std::optional<std::filesystem::path>& project,
                       std::function<void(const orva::ToolRunResult&)> show);
    // The command's output text (else `fallback`) by `output`, and the command warning after
    // a refusal.
    void show_command_output(const orva::ToolRunResult& result,
                             void (ToolRequests::*output)(const QString&),
                             std::string_view fallback);

    // A refused command: its text in the terminal pane and the policy's reason in a warning.
    void show_command_refusal(const orva::ToolRunResult& result);

    Dialogs dialogs_;
    // Shared with the request in flight, which may outlive the window.
    std::shared_ptr<orva::ToolManager> runner_;
    int running_ = 0;
    std::optional<std::string> pending_project_path_;
};

}  // namespace quillbox
