// The window's wiring to the SDK that is not a button's work: the database check at start,
// the label with the execution-policy mode, its refresh on the event loop, and the
// "Execution Policy" button.

#include <QLabel>
#include <QTimer>
#include <exception>
#include <iostream>
#include <string_view>

#include "app/core/tool_result_text.h"
#include "app/ui/quillbox_app.h"
#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_client_sdk/tools/policy.h"

namespace quillbox {

void QuillboxApp::_init_database() {
    // Reported on standard output only: the window opens all the same, and later store
    // operations fail in their own handlers.
    try {
        store->ensure_db_exists();
    } catch (const std::exception& error) {
        std::cout << "Database init error: " << error.what() << std::endl;
        try {
            orva::ensure_shared_store_ready(sdk->config_dir);
        } catch (const std::exception& retry_error) {
            std::cout << "Database init retry failed: " << retry_error.what() << std::endl;
        }
    }
}

void QuillboxApp::_refresh_policy_label() {
    // PolicyManager always holds a mode (a missing or broken file gives the default), so the
    // "unknown" of a policy without one cannot arise here.
    const std::string_view mode = orva::mode_text(policy->mode());
    policy_label->setText(QStringLiteral("Policy mode: ") +
                          QString::fromUtf8(mode.data(), static_cast<qsizetype>(mode.size())));
}

void QuillboxApp::_schedule_policy_refresh() {
    // A running tool request reloads and reads the policy on its own thread; the label
    // catches up at the next run.
    try {
        if (tool_requests_running_ == 0) {
            policy->reload();
            _refresh_policy_label();
        }
    } catch (const std::exception&) {
        // The next run tries again.
    }
    // Tied to this object, so the refresh ends with the window and never outlives it.
    QTimer::singleShot(POLICY_REFRESH_MS, this, [this] { _schedule_policy_refresh(); });
}

void QuillboxApp::_show_policy_hint() {
    if (tool_requests_running_ == 0) {  // else the running request has the policy
        policy->reload();
        _refresh_policy_label();
    }
    const bool suite_installed = orva::local_bridge::suite_bridge_present(sdk->config_dir);
    dialogs.information(QStringLiteral("Execution Policy"),
                        QString::fromStdString(policy_hint_text(suite_installed)));
}

}  // namespace quillbox
