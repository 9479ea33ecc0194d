#pragma once

// The project list on the left: the project folder's entries, one row each ("[dir] name" for
// a directory), and the file a double click of the left button chooses.

#include <QObject>
#include <filesystem>
#include <optional>

#include "app/ui/dialogs.h"

class QListWidget;

namespace quillbox {

class ProjectTree : public QObject {
    Q_OBJECT

public:
    ProjectTree(QListWidget* list, const Dialogs& dialogs, QObject* parent);

    // Lists `project`'s entries in place of the rows shown; a folder that cannot be listed is
    // reported in an error box and leaves the list empty.
    void show_project(const std::filesystem::path& project);
    // Selects the row of `file`, or no row when the list does not show it.
    void select(const std::optional<std::filesystem::path>& file);

signals:
    // A double click chose a row that names an existing regular file. Directories are not
    // opened.
    void file_chosen(const std::filesystem::path& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::filesystem::path> selected_path() const;
    void choose_selected();

    QListWidget* list_;
    Dialogs dialogs_;
    std::optional<std::filesystem::path> project_;
};

}  // namespace quillbox
