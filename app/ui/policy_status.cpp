/*
 * Keeps a label in step with the execution policy's mode and lets the user widen the policy for
 * one project. A timer that re-arms itself reloads the policy at intervals, while the hint and the
 * permission request reload it on demand. Each of these looks at in_use_ before it reloads,
 * because a running tool request works with the same PolicyManager on another thread. The label is
 * filled from what the manager holds in memory, so a reload has to come before refresh_label() for
 * a change in the file to show.
 */
#include "app/ui/policy_status.h"

#include <QLabel>
#include <QTimer>
#include <exception>
#include <string_view>
#include <utility>

#include "app/core/commands_allowance.h"
#include "app/core/tool_result_text.h"
#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/tools/policy.h"
#include "orva_client_sdk/tools/policy_change.h"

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
    // The try ends before the timer is armed, so a failed reload keeps the old label and still
    // leaves a next run.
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

void PolicyStatus::allow_commands(const std::optional<std::filesystem::path>& project) {
    const QString title = QStringLiteral("Allow commands in this project");
    if (!project) {
        dialogs_.warning(MESSAGE_TITLE, QStringLiteral("Open a project first."));
        return;
    }
    if (in_use_) {
        dialogs_.information(title, QStringLiteral("A tool request is running; try again once "
                                                   "it has ended."));
        return;
    }
    // Works from the file as it is now, since the copy in memory may be as old as one refresh
    // interval.
    policy_.reload();
    refresh_label();
    const CommandsAllowance allowance = commands_allowance(policy_, *project);
    // An empty allowance leaves nothing to ask about or write.
    if (allowance.empty()) {
        dialogs_.information(
            title, QStringLiteral("The execution policy already lets commands run in this "
                                  "project."));
        return;
    }
    if (!dialogs_.ask_yes_no(title,
                             QString::fromStdString(allowance_question(policy_, allowance)))) {
        return;
    }
    try {
        orva::change_policy_file(policy_, allowance.change);
    } catch (const std::exception& error) {
        dialogs_.error(MESSAGE_TITLE,
                       QStringLiteral("The policy was not changed: %1").arg(error.what()));
        return;
    }
    // Shows the mode held after the change at once, without waiting for the timer.
    refresh_label();
}

}  // namespace quillbox
