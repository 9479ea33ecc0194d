/*
 * Lists known project folders in a menu and reports the one clicked through chosen(). refresh()
 * reads the list in the background and rebuilds the menu only once the result is there, so the
 * earlier entries stay usable meanwhile.
 */
#include "app/ui/recent_projects.h"

#include <QAction>
#include <QMenu>
#include <string>

#include "app/ui/background_work.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_core/path_forms.h"

namespace quillbox {

RecentProjects::RecentProjects(QMenu* menu, orva::ORVAClientSDK& sdk, QObject* parent)
    : QObject(parent), menu_(menu), sdk_(sdk) {
    // Stays disabled until a refresh finds at least one usable project.
    menu_->setEnabled(false);
}

void RecentProjects::refresh() {
    run_in_background<orva::Json>(
        this, "recent projects", [sdk = &sdk_] { return sdk->projects().list_projects(); },
        [this](orva::Json& projects) {
            menu_->clear();
            int shown = 0;
            for (const orva::Json& project : projects) {
                auto path = project.find("path");
                // A skipped entry uses up neither a number nor one of the places.
                if (path == project.end() || !path->is_string() || shown == RECENT_PROJECTS_SHOWN) {
                    continue;
                }
                const std::string folder = path->get<std::string>();
                // "&&" shows an ampersand rather than making the next letter a mnemonic.
                QString text = QString::fromStdString(folder).replace('&', QStringLiteral("&&"));
                // Only one-digit numbers become mnemonics: the first entry reads "&1 folder", the
                // tenth just its folder. The path is filled in last, so a "%1" inside it stays as
                // it is.
                if (shown < 9) {
                    text = QStringLiteral("&%1 %2").arg(shown + 1).arg(text);
                }
                QAction* action = menu_->addAction(text);
                // Captures the plain path, not the label with its doubled ampersands.
                connect(action, &QAction::triggered, this,
                        [this, folder] { emit chosen(orva::paths::from_utf8(folder)); });
                ++shown;
            }
            menu_->setEnabled(shown > 0);
        },
        [] {});
}

}  // namespace quillbox
