// What the window does around the requests that run in the background: which buttons may
// start another, the project folder that waits for the tool runner to be free, and the
// project's registration, which may wait for the shared database.

#include <QPushButton>
#include <exception>
#include <iostream>

#include "app/ui/background_work.h"
#include "app/ui/busy_note.h"
#include "orva_client_sdk/orva_client_sdk.h"

#include "app/ui/quillbox_app.h"
#include "orva_client_sdk/tools/tool_manager.h"

namespace quillbox {

void QuillboxApp::_enable_tool_buttons() {
    for (QPushButton* button : tool_buttons_) {
        button->setEnabled(tool_requests_running_ == 0);
    }
}

void QuillboxApp::_tool_request_ended() {
    if (tool_requests_running_ == 0 && pending_project_path_) {
        tool_manager->set_project_path(*pending_project_path_);
        pending_project_path_.reset();
    }
    _enable_tool_buttons();
}

void QuillboxApp::_give_runner_project_path(const std::string& folder) {
    if (tool_requests_running_ > 0) {
        pending_project_path_ = folder;
        return;
    }
    tool_manager->set_project_path(folder);
}

void QuillboxApp::_register_project(const std::string& folder) {
    ++openings_running_;
    open_button_->setEnabled(false);
    const QString what = QStringLiteral("Opening %1\u2026").arg(QString::fromStdString(folder));
    busy_->begin(what);
    run_in_background<bool>(
        this, "_open_project",
        [sdk = sdk, folder] {
            // A database error ends the opening here: the list keeps its previous rows.
            sdk->projects.register_project(folder);
            try {
                sdk->vault.init_project(folder);
            } catch (const std::exception& error) {
                // A folder where no vault can be laid out (read-only, or whose .orva leads out
                // of it) is still opened, without a vault.
                std::cerr << "quillbox: no vault for " << folder << ": " << error.what()
                          << std::endl;
            }
            return true;
        },
        [this](bool&) { _refresh_tree(); },
        [this, what] {
            --openings_running_;
            busy_->end(what);
            open_button_->setEnabled(true);
        });
}

}  // namespace quillbox
