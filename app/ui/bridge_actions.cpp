// The buttons whose work the Local Bridge does through the window's tool runner (git status,
// git diff, the tests and the confirmed patch), and the AI question.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/core/diff_preview.h"
#include "app/core/tool_result_text.h"
#include "app/ui/background_work.h"
#include "app/ui/busy_note.h"
#include "app/ui/quillbox_app.h"
#include "app/ui/text_area.h"
#include "orva_client_sdk/cloud/summit_api.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_core/path_forms.h"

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

orva::Json command_parameters(const char* command, const std::filesystem::path& project_root) {
    return orva::Json{{"command", command}, {"cwd", orva::paths::utf8(project_root)}};
}

QString running_command(const char* command) {
    return QStringLiteral("Running \u201c%1\u201d through the Local Bridge\u2026")
        .arg(QString::fromUtf8(command));
}

}  // namespace

void QuillboxApp::_start_tool_request(const QString& what, const std::string& tool,
                                      orva::Json parameters,
                                      std::function<void(const orva::ToolRunResult&)> show) {
    // One request at a time through the runner: it and the policy it reloads are not shared
    // between threads.
    ++tool_requests_running_;
    _enable_tool_buttons();
    busy_->begin(what);
    run_in_background<orva::ToolRunResult>(
        this, tool,
        [runner = tool_manager, tool, parameters = std::move(parameters)] {
            return run_project_tool(*runner, tool, parameters);
        },
        [show = std::move(show)](orva::ToolRunResult& result) { show(result); },
        [this, what] {
            --tool_requests_running_;
            busy_->end(what);
            _tool_request_ended();
        });
}

void QuillboxApp::_start_project_command(const char* command,
                                         std::function<void(const orva::ToolRunResult&)> show) {
    if (!project_root_) {
        dialogs.warning(MESSAGE_TITLE, QStringLiteral("Open a project first."));
        return;
    }
    _start_tool_request(running_command(command), "execute_command",
                        command_parameters(command, *project_root_), std::move(show));
}

void QuillboxApp::_show_command_output(const orva::ToolRunResult& result, QPlainTextEdit* pane,
                                       std::string_view fallback) {
    set_text(pane, output_text(result, fallback));
    if (is_policy_refusal(result)) {
        _show_command_refusal(result);
    }
}

void QuillboxApp::_show_command_refusal(const orva::ToolRunResult& result) {
    // The terminal pane never keeps an older refusal beside this one's warning.
    set_text(terminal, output_text(result, ""));
    dialogs.warning(POLICY_BLOCKED_TITLE, qtext(blocked_text("Command", result)));
}

void QuillboxApp::_git_status() {
    _start_project_command(GIT_STATUS_COMMAND, [this](const orva::ToolRunResult& result) {
        // Only this action shows a policy change at once; the others wait for the next
        // refresh.
        _refresh_policy_label();
        if (is_policy_refusal(result)) {
            _show_command_refusal(result);
            return;
        }
        // A box sized to thousands of lines would put its button off the screen: the whole
        // output goes to the terminal pane, the box shows a screenful.
        const std::string output = output_text(result, "(empty)");
        const std::string shown = screenful(output);
        if (shown != output) {
            set_text(terminal, output);
        }
        dialogs.information(QStringLiteral("git status"), qtext(shown));
    });
}

void QuillboxApp::_git_diff() {
    _start_project_command(GIT_DIFF_COMMAND, [this](const orva::ToolRunResult& result) {
        _show_command_output(result, diff_view, "(no diff)");
    });
}

void QuillboxApp::_run_tests() {
    _start_project_command(TESTS_COMMAND, [this](const orva::ToolRunResult& result) {
        _show_command_output(result, terminal, "");
    });
}

void QuillboxApp::_apply_patch_confirm() {
    if (!current_file()) {
        dialogs.warning(MESSAGE_TITLE, QStringLiteral("No file open."));
        return;
    }
    // What is written is the text the preview compared, even when the preview of a large
    // text ran in the background.
    _preview_diff_then(
        [this](bool has_changes, std::string& text) { _send_patch(has_changes, std::move(text)); });
}

void QuillboxApp::_send_patch(bool has_changes, std::string text) {
    if (!has_changes) {
        dialogs.information(MESSAGE_TITLE, QStringLiteral("No changes to apply."));
        return;
    }
    if (!dialogs.ask_yes_no(QStringLiteral("Apply patch"),
                            QStringLiteral("Write editor contents to file?"))) {
        return;
    }
    // The patch replaces the file as a save does, so it asks what a save asks: the bytes the
    // editor cannot hold (not UTF-8, other line ends) stay unless the answer is yes.
    if (!document_.save_note().empty() &&
        !dialogs.ask_yes_no(MESSAGE_TITLE,
                            QString::fromStdString(document_.save_note() + " Save anyway?"))) {
        return;
    }
    orva::Json parameters{{"file_path", orva::paths::utf8(*current_file())},
                          {"content", std::move(text)},
                          {"overwrite", true}};
    const QString what =
        QStringLiteral("Writing %1 through the Local Bridge\u2026")
            .arg(QString::fromStdString(orva::paths::utf8(current_file()->filename())));
    _start_tool_request(
        what, "write_file", std::move(parameters), [this](const orva::ToolRunResult& result) {
            if (succeeded(result)) {
                dialogs.information(MESSAGE_TITLE, QStringLiteral("Patch applied."));
            } else if (is_policy_refusal(result)) {
                dialogs.warning(POLICY_BLOCKED_TITLE, qtext(blocked_text("Write", result)));
            } else {
                dialogs.error(MESSAGE_TITLE, qtext(error_or_failed(result)));
            }
        });
}

void QuillboxApp::_ai_ask() {
    const std::string question = ai_entry->text().trimmed().toStdString();
    if (question.empty()) {
        return;
    }
    orva::AskOptions options;
    options.pc_context = project_root_
                             ? orva::Json{{"project_path", orva::paths::utf8(*project_root_)}}
                             : orva::Json::object();
    options.num_rounds = 2;
    const QString what = QStringLiteral("Asking Summit\u2026");
    ++ai_requests_running_;
    ask_button_->setEnabled(false);
    busy_->begin(what);
    run_in_background<std::string>(
        this, "_ai_ask",
        [auth = sdk->auth, summit = summit, question, options] {
            try {
                if (!auth->is_authenticated()) {
                    // The login is not available here: its answer changes nothing, the
                    // question goes.
                    auth->interactive_login();
                }
                return reply_text(summit->ask(question, options));
            } catch (const std::exception& error) {
                // A request that never got an answer (no connection, a time-out, a token
                // file that cannot be read) says why in the pane; the question stays in the
                // entry to ask again.
                return std::string(error.what());
            }
        },
        [this](std::string& reply) { set_text(ai_out, reply); },
        [this, what] {
            --ai_requests_running_;
            busy_->end(what);
            ask_button_->setEnabled(true);
        });
}

}  // namespace quillbox
