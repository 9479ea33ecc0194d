// What the window does around the requests that run in the background: which buttons may
// start another, and the project folder that waits for the tool runner to be free.

#include <QPushButton>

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

}  // namespace quillbox
