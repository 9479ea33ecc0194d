#include "app/ui/tool_requests.h"

#include <exception>
#include <iostream>
#include <string_view>
#include <utility>

#include "app/core/tool_result_text.h"
#include "app/ui/background_work.h"
#include "app/ui/dialogs.h"
#include "app/ui/text_area.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_client_sdk/tools/tool_manager.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

const QString POLICY_BLOCKED_TITLE = QStringLiteral("Policy blocked");

constexpr const char* GIT_STATUS_COMMAND = "git status -sb";
constexpr const char* GIT_DIFF_COMMAND = "git diff";
constexpr const char* TESTS_COMMAND = "python -m pytest -q";

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// One tool request through `runner`, as module "orva_quillbox", confirmed. Runs on a
// background thread: it gets the runner and copies, never the window.
orva::ToolRunResult run_project_tool(orva::ToolManager& runner, const std::string& tool,
                                     const orva::Json& parameters) {
    orva::ToolRunOptions options;
    options.module_id = "orva_quillbox";
    options.confirmed = true;
    try {
        return runner.run_tool(tool, parameters, options);
    } catch (const orva::ToolAuditError& error) {
        // The tool has run; its answer is shown, and the missing audit row is reported where
        // the window reports what it does not catch.
        std::cerr << "quillbox: " << tool << ": " << error.what() << std::endl;
        return error.result();
    }
}

orva::Json command_parameters(const char* command, const fs::path& project_root) {
    return orva::Json{{"command", command}, {"cwd", orva::paths::utf8(project_root)}};
}

QString running_command(const char* command) {
    return QStringLiteral("Running \u201c%1\u201d through the Local Bridge\u2026")
        .arg(QString::fromUtf8(command));
}

}  // namespace

ToolRequests::ToolRequests(orva::ORVAClientSDK& sdk, const Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      dialogs_(dialogs),
      // The window's own runner: only it is given the project folder.
      runner_(std::make_shared<orva::ToolManager>(sdk.paths(), sdk.auth(),
                                                  sdk.get_local_bridge_url())) {}

void ToolRequests::set_project_path(const std::string& folder) {
    if (running_ > 0) {
        pending_project_path_ = folder;
        return;
    }
    runner_->set_project_path(folder);
}

void ToolRequests::start(const QString& what, const std::string& tool, orva::Json parameters,
                         std::function<void(const orva::ToolRunResult&)> show) {
    // One request at a time through the runner: it and the policy it reloads are not shared
    // between threads.
    ++running_;
    emit busy_changed(true);
    emit began(what);
    run_in_background<orva::ToolRunResult>(
        this, tool,
        [runner = runner_, tool, parameters = std::move(parameters)] {
            return run_project_tool(*runner, tool, parameters);
        },
        [show = std::move(show)](orva::ToolRunResult& result) { show(result); },
        [this, what] {
            --running_;
            emit ended(what);
            if (running_ == 0 && pending_project_path_) {
                runner_->set_project_path(*pending_project_path_);
                pending_project_path_.reset();
            }
            emit busy_changed(running_ > 0);
        });
}

void ToolRequests::start_command(const char* command, const std::optional<fs::path>& project,
                                 std::function<void(const orva::ToolRunResult&)> show) {
    if (!project) {
        dialogs_.warning(MESSAGE_TITLE, QStringLiteral("Open a project first."));
        return;
    }
    start(running_command(command), "execute_command", command_parameters(command, *project),
          std::move(show));
}

void ToolRequests::show_command_output(const orva::ToolRunResult& result,
                                       void (ToolRequests::*output)(const QString&),
                                       std::string_view fallback) {
    emit(this->*output)(qstring_of_utf8(output_text(result, fallback)));
    if (is_policy_refusal(result)) {
        show_command_refusal(result);
    }
}

void ToolRequests::show_command_refusal(const orva::ToolRunResult& result) {
    // The terminal pane never keeps an older refusal beside this one's warning.
    emit terminal_output(qstring_of_utf8(output_text(result, "")));
    dialogs_.warning(POLICY_BLOCKED_TITLE, qtext(blocked_text("Command", result)));
}

void ToolRequests::git_status(const std::optional<fs::path>& project) {
    start_command(GIT_STATUS_COMMAND, project, [this](const orva::ToolRunResult& result) {
        // Only this action shows a policy change at once; the others wait for the next
        // refresh.
        emit policy_read();
        if (is_policy_refusal(result)) {
            show_command_refusal(result);
            return;
        }
        // A box sized to thousands of lines would put its button off the screen: the whole
        // output goes to the terminal pane, the box shows a screenful.
        const std::string output = output_text(result, "(empty)");
        const std::string shown = screenful(output);
        if (shown != output) {
            emit terminal_output(qstring_of_utf8(output));
        }
        dialogs_.information(QStringLiteral("git status"), qtext(shown));
    });
}

void ToolRequests::git_diff(const std::optional<fs::path>& project) {
    start_command(GIT_DIFF_COMMAND, project, [this](const orva::ToolRunResult& result) {
        show_command_output(result, &ToolRequests::git_diff_output, "(no diff)");
    });
}

void ToolRequests::run_tests(const std::optional<fs::path>& project) {
    start_command(TESTS_COMMAND, project, [this](const orva::ToolRunResult& result) {
        show_command_output(result, &ToolRequests::terminal_output, "");
    });
}

void ToolRequests::apply_patch(const std::optional<fs::path>& file, std::string content,
                               bool has_changes, const std::string& save_note) {
    if (!file) {
        dialogs_.warning(MESSAGE_TITLE, QStringLiteral("No file open."));
        return;
    }
    if (!has_changes) {
        dialogs_.information(MESSAGE_TITLE, QStringLiteral("No changes to apply."));
        return;
    }
    if (!dialogs_.ask_yes_no(QStringLiteral("Apply patch"),
                             QStringLiteral("Write editor contents to file?"))) {
        return;
    }
    // The patch replaces the file as a save does, so it asks what a save asks: the bytes the
    // editor cannot hold (not UTF-8, other line ends) stay unless the answer is yes.
    if (!save_note.empty() &&
        !dialogs_.ask_yes_no(MESSAGE_TITLE, qtext(save_note + " Save anyway?"))) {
        return;
    }
    orva::Json parameters{{"file_path", orva::paths::utf8(*file)},
                          {"content", std::move(content)},
                          {"overwrite", true}};
    const QString what = QStringLiteral("Writing %1 through the Local Bridge\u2026")
                             .arg(qtext(orva::paths::utf8(file->filename())));
    start(what, "write_file", std::move(parameters), [this](const orva::ToolRunResult& result) {
        if (succeeded(result)) {
            dialogs_.information(MESSAGE_TITLE, QStringLiteral("Patch applied."));
        } else if (is_policy_refusal(result)) {
            dialogs_.warning(POLICY_BLOCKED_TITLE, qtext(blocked_text("Write", result)));
        } else {
            dialogs_.error(MESSAGE_TITLE, qtext(error_or_failed(result)));
        }
    });
}

}  // namespace quillbox
