#pragma once

// The label with the execution policy's mode: filled at once, refreshed from the policy file
// every `refresh` for the life of the window, and by the "Execution Policy" button,
// which also says where the policy is configured.

#include <QObject>
#include <chrono>
#include <filesystem>
#include <optional>

#include "app/ui/dialogs.h"

class QLabel;

namespace orva {
class PolicyManager;
}

namespace quillbox {

class PolicyStatus : public QObject {
    Q_OBJECT

public:
    // Fills `label` from `policy` as loaded, and starts the refresh.
    // `config_dir`: where the Local Bridge's token file tells whether the suite is installed.
    PolicyStatus(QLabel* label, orva::PolicyManager& policy, std::filesystem::path config_dir,
                 const Dialogs& dialogs, std::chrono::milliseconds refresh, QObject* parent);

    // "Policy mode: " and the mode as the policy holds it now.
    void refresh_label();
    // What the "Execution Policy" button does: reload, refresh, and the hint.
    void show_hint();
    // "Allow commands in this project…": names what the policy needs for the tool requests
    // to run in `project`, asks, then writes the policy file (every other key kept) and
    // refreshes the label. Without a project it says to open one; while a tool request runs
    // (it reads the policy on its own thread) it says to wait.
    void allow_commands(const std::optional<std::filesystem::path>& project);
    // While a tool request runs, it reloads and reads the policy on its own thread: the
    // label then waits for it to end.
    void set_policy_in_use(bool in_use) { in_use_ = in_use; }

private:
    void schedule_refresh();

    QLabel* label_;
    orva::PolicyManager& policy_;
    std::filesystem::path config_dir_;
    Dialogs dialogs_;
    std::chrono::milliseconds refresh_;
    bool in_use_ = false;
};

}  // namespace quillbox
