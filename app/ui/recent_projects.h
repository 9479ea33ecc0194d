#pragma once

// The File menu's recent projects: the shared database's projects, most recently used first,
// read in the background (another application may hold the database locked).

#include <QObject>
#include <filesystem>

class QMenu;

namespace orva {
class ORVAClientSDK;
}

namespace quillbox {

// How many projects the menu lists.
inline constexpr int RECENT_PROJECTS_SHOWN = 15;

class RecentProjects : public QObject {
    Q_OBJECT

public:
    RecentProjects(QMenu* menu, orva::ORVAClientSDK& sdk, QObject* parent);

    // Reads the projects anew and fills the menu with them once they are there.
    void refresh();

signals:
    void chosen(const std::filesystem::path& folder);

private:
    QMenu* menu_;
    orva::ORVAClientSDK& sdk_;
};

}  // namespace quillbox
