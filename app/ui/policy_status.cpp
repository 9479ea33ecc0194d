#include "app/ui/policy_status.h"

#include <QLabel>
#include <QTimer>
#include <exception>
#include <string_view>
#include <utility>

#include "app/core/tool_result_text.h"
#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/tools/policy.h"

namespace quillbox {

PolicyStatus::PolicyStatus(QLabel* label, orva::PolicyManager& policy,
                           std::filesystem::path config_dir, const Dialogs& dialogs,
                           std::chrono::milliseconds refresh, QObject* parent)
    : QObject(parent),
      label_(label),
      policy_(policy),
      config_dir_(std::move(config_dir)),
      dialogs_(dialogs),
      refresh_(refresh) {
    refresh_label();
    schedule_refresh();
}

void PolicyStatus::refresh_label() {
    // PolicyManager always holds a mode (a missing or broken file gives the default), so the
    // "unknown" of a policy without one cannot arise here.
    const std::string_view mode = orva::mode_text(policy_.mode());
    label_->setText(QStringLiteral("Policy mode: ") +
                    QString::fromUtf8(mode.data(), static_cast<qsizetype>(mode.size())));
}

void PolicyStatus::schedule_refresh() {
    try {
        if (!in_use_) {
            policy_.reload();
            refresh_label();
        }
    } catch (const std::exception&) {
        // The next run tries again.
    }
    // Tied to this object, so the refresh ends with the window and never outlives it.
    QTimer::singleShot(refresh_, this, [this] { schedule_refresh(); });
}

void PolicyStatus::show_hint() {
    if (!in_use_) {  // else the running request has the policy
        policy_.reload();
        refresh_label();
    }
    const bool suite_installed = orva::local_bridge::suite_bridge_present(config_dir_);
    dialogs_.information(QStringLiteral("Execution Policy"),
                         QString::fromStdString(policy_hint_text(suite_installed)));
}

}  // namespace quillbox
