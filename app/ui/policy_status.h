#pragma once

// The label with the execution policy's mode: filled at once, refreshed from the policy file
// every `refresh` for the life of the window, and by the "Execution Policy" button,
// which also says where the policy is configured.

#include <QObject>
#include <chrono>
#include <filesystem>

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
