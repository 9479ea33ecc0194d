#include "app/ui/project.h"

#include <exception>
#include <iostream>
#include <string>

#include "app/ui/background_work.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

Project::Project(orva::ORVAClientSDK& sdk, QObject* parent) : QObject(parent), sdk_(sdk) {}

void Project::open(const fs::path& folder) {
    root_ = folder;
    emit chosen(folder);
    const std::string folder_text = orva::paths::utf8(folder);
    ++opening_;
    emit busy_changed(true);
    const QString what =
        QStringLiteral("Opening %1\u2026").arg(QString::fromStdString(folder_text));
    emit began(what);
    run_in_background<bool>(
        this, "_open_project",
        [sdk = &sdk_, folder_text] {
            // A database error ends the opening here: the list keeps its previous rows.
            sdk->projects().register_project(folder_text);
            try {
                sdk->vault().init_project(folder_text);
            } catch (const std::exception& error) {
                // A folder where no vault can be laid out (read-only, or whose .orva leads out
                // of it) is still opened, without a vault.
                std::cerr << "quillbox: no vault for " << folder_text << ": " << error.what()
                          << std::endl;
            }
            return true;
        },
        [this, folder](bool&) { emit registered(folder); },
        [this, what] {
            --opening_;
            emit ended(what);
            emit busy_changed(opening_ > 0);
        });
}

}  // namespace quillbox
