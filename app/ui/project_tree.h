#pragma once

// The project tree on the left: the whole project folder, read lazily and kept in step with
// the disk by Qt's file-system model. Directories come first ("[dir] name"), then every other
// entry, each group by its lower-cased name. A folder opens by a double click, Enter or the
// Right key; a file is chosen by a double click or Enter.

#include <QObject>
#include <QSet>
#include <QString>
#include <filesystem>
#include <optional>

#include "app/ui/dialogs.h"

class QFileSystemModel;
class QModelIndex;
class QSortFilterProxyModel;
class QTreeView;

namespace quillbox {

class ProjectTree : public QObject {
    Q_OBJECT

public:
    ProjectTree(QTreeView* view, const Dialogs& dialogs, QObject* parent);

    // Shows `project` in place of the folder shown; a folder that cannot be listed is
    // reported in an error box and shows nothing.
    void show_project(const std::filesystem::path& project);
    // Selects the row of `file`, opening the folders above it, or no row when the tree does
    // not hold it.
    void select(const std::optional<std::filesystem::path>& file);
    // True while the project's first level is still being read.
    bool listing() const { return listing_; }

signals:
    // A row that names an existing regular file (or a link to one) was chosen.
    void file_chosen(const std::filesystem::path& file);

private:
    void make_model();
    void attach();
    // A warning naming the entries of `folder` that the model passes over, if there are any.
    void say_what_is_left_out(const QString& folder);
    void activate(const QModelIndex& index);
    std::filesystem::path path_of(const QModelIndex& index) const;

    QTreeView* view_;
    Dialogs dialogs_;
    QFileSystemModel* model_ = nullptr;  // made with the first project shown
    QSortFilterProxyModel* rows_ = nullptr;
    std::optional<std::filesystem::path> project_;
    bool listing_ = false;
    QSet<QString> loaded_;  // the folders the model has read
    QSet<QString> warned_;  // the folders whose left-out entries were named
};

}  // namespace quillbox
