#include "app/ui/project_tree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <string>
#include <system_error>

#include "app/core/project_rows.h"
#include "app/core/unlistable_names.h"
#include "app/ui/handler_guard.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

QString qt_path(const fs::path& path) {
    return QString::fromStdString(orva::paths::utf8(path));
}

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// The rows as the project list has always shown them: "[dir] " before a directory's name, no
// icons, directories (links to them included) first, then by lower-cased name.
class ProjectRows : public QSortFilterProxyModel {
public:
    explicit ProjectRows(QObject* parent) : QSortFilterProxyModel(parent) {
        setDynamicSortFilter(true);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DecorationRole) {
            return {};
        }
        if (role == Qt::DisplayRole && index.column() == 0) {
            const QModelIndex source = mapToSource(index);
            const QString name = files()->fileName(source);
            return files()->isDir(source) ? qtext(std::string(DIR_MARKER)) + name : name;
        }
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const bool left_dir = files()->isDir(left);
        if (left_dir != files()->isDir(right)) {
            return left_dir;
        }
        return files()->fileName(left).toLower() < files()->fileName(right).toLower();
    }

private:
    const QFileSystemModel* files() const {
        return static_cast<const QFileSystemModel*>(sourceModel());
    }
};

// Why `folder` cannot be listed, or "".
std::string listing_error(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    return error ? error.message() : "";
}

}  // namespace

ProjectTree::ProjectTree(QTreeView* view, const Dialogs& dialogs, QObject* parent)
    : QObject(parent), view_(view), dialogs_(dialogs) {
    // Activation does the expanding, so that a double click and Enter do the same.
    view_->setExpandsOnDoubleClick(false);
    connect(view_, &QTreeView::activated, this, [this](const QModelIndex& index) {
        run_handler("_on_open_file", [this, &index] { activate(index); });
    });
}

void ProjectTree::make_model() {
    model_ = new QFileSystemModel(this);
    rows_ = new ProjectRows(this);
    model_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    model_->setReadOnly(true);
    model_->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    rows_->setSourceModel(model_);
    rows_->sort(0);
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        loaded_.insert(QDir::cleanPath(folder));
        say_what_is_left_out(folder);
        if (QDir::cleanPath(folder) == QDir::cleanPath(model_->rootPath())) {
            listing_ = false;
        }
    });
}

void ProjectTree::say_what_is_left_out(const QString& folder) {
    // Once for each folder: the model reads a folder again whenever it changes on disk.
    if (warned_.contains(QDir::cleanPath(folder))) {
        return;
    }
    const fs::path read = orva::paths::from_utf8(folder.toStdString());
    if (const std::string note = unlistable_note(read, unlistable_entries(read)); !note.empty()) {
        warned_.insert(QDir::cleanPath(folder));
        dialogs_.warning(MESSAGE_TITLE, qtext(note));
    }
}

void ProjectTree::attach() {
    // Without a project the view has no model: an invalid root would show the disk's own.
    // Made with the first project: the model starts a thread of its own and a watch on the
    // disk, which a window without a project need not wait for.
    if (model_ == nullptr) {
        make_model();
    }
    if (view_->model() != rows_) {
        view_->setModel(rows_);
        for (int column = 1; column < model_->columnCount(); ++column) {
            view_->hideColumn(column);
        }
    }
}

void ProjectTree::show_project(const fs::path& project) {
    project_ = project;
    if (const std::string why = listing_error(project); !why.empty()) {
        view_->setModel(nullptr);
        listing_ = false;
        dialogs_.error(MESSAGE_TITLE, qtext("The folder " + orva::paths::utf8(project) +
                                            " cannot be listed: " + why));
        return;
    }
    attach();
    const QModelIndex root = model_->setRootPath(qt_path(project));
    // A folder read before is not read again, and says nothing more.
    listing_ = !loaded_.contains(QDir::cleanPath(model_->rootPath()));
    view_->setRootIndex(rows_->mapFromSource(root));
    view_->collapseAll();
    view_->scrollToTop();
}

fs::path ProjectTree::path_of(const QModelIndex& index) const {
    const QModelIndex source = rows_->mapToSource(index);
    const fs::path path = orva::paths::from_utf8(model_->filePath(source).toStdString());
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error))) {
        return path;
    }
    // A name that is not UTF-8 is shown with U+FFFD in its text, which names no file: the
    // entry whose name the model shows that way is the one meant.
    const QString shown = model_->fileName(source);
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), error)) {
        if (QFile::decodeName(QByteArray::fromStdString(entry.path().filename().string())) ==
            shown) {
            return entry.path();
        }
    }
    return path;
}

void ProjectTree::activate(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const fs::path path = path_of(index);
    const std::string name = orva::paths::utf8(path.filename());
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_symlink(fs::symlink_status(path, error)) && !fs::exists(status)) {
        std::error_code read_error;
        const fs::path target = fs::read_symlink(path, read_error);
        dialogs_.warning(MESSAGE_TITLE, qtext(name + " is a link to " + orva::paths::utf8(target) +
                                              ", which does not exist."));
        return;
    }
    if (fs::is_directory(status)) {
        if (const std::string why = listing_error(path); !why.empty()) {
            dialogs_.error(MESSAGE_TITLE, qtext("The folder " + orva::paths::utf8(path) +
                                                " cannot be listed: " + why));
            return;
        }
        view_->setExpanded(index, !view_->isExpanded(index));
        return;
    }
    if (fs::is_regular_file(status)) {
        emit file_chosen(path);
    }
    // Anything else (gone meanwhile, a device, a socket) opens nothing.
}

void ProjectTree::select(const std::optional<fs::path>& file) {
    if (model_ == nullptr) {
        return;  // no project shown yet, so no row to select
    }
    const QModelIndex source = file && project_ ? model_->index(qt_path(*file)) : QModelIndex();
    const QModelIndex row = rows_->mapFromSource(source);
    if (!row.isValid() || !orva::paths::is_within(*file, *project_)) {
        view_->clearSelection();
        return;
    }
    view_->scrollTo(row);
    view_->setCurrentIndex(row);
}

}  // namespace quillbox
