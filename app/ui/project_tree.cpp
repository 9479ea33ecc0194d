#include "app/ui/project_tree.h"

#include <QListWidget>
#include <QMouseEvent>
#include <string>
#include <system_error>
#include <vector>

#include "app/core/list_dir.h"
#include "app/core/project_rows.h"
#include "app/ui/dialogs.h"
#include "app/ui/handler_guard.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

// A row whose name is not UTF-8 (or not Unicode at all) shows U+FFFD in its text, which names
// no file; such a row keeps the entry's own path here.
constexpr int KEPT_PATH_ROLE = Qt::UserRole;

bool name_survives_as_text(const fs::path& entry) {
    const std::string name = orva::paths::utf8(entry.filename());
    return QString::fromStdString(name).toStdString() == name &&
           orva::paths::from_utf8(name) == entry.filename();
}

fs::path path_of_row(const fs::path& project_root, const QListWidgetItem* item) {
    QVariant kept = item->data(KEPT_PATH_ROLE);
    if (kept.isValid()) {
        return kept.value<fs::path>();
    }
    return child_path_for_row(project_root, item->text().toStdString());
}

}  // namespace

ProjectTree::ProjectTree(QListWidget* list, const Dialogs& dialogs, QObject* parent)
    : QObject(parent), list_(list), dialogs_(dialogs) {
    list_->viewport()->installEventFilter(this);
}

void ProjectTree::show_project(const fs::path& project) {
    project_ = project;
    list_->clear();
    std::vector<fs::path> entries;
    try {
        entries = _list_dir(project);
    } catch (const fs::filesystem_error& error) {
        dialogs_.error(MESSAGE_TITLE,
                       QString::fromStdString("The folder " + orva::paths::utf8(project) +
                                              " cannot be listed: " + error.code().message()));
        return;
    }
    for (const fs::path& entry : entries) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(row_text(entry, is_directory_entry(entry))), list_);
        if (!name_survives_as_text(entry)) {
            item->setData(KEPT_PATH_ROLE, QVariant::fromValue(entry));
        }
    }
}

std::optional<fs::path> ProjectTree::selected_path() const {
    if (!project_) {
        return std::nullopt;
    }
    QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return path_of_row(*project_, selected.front());
}

void ProjectTree::select(const std::optional<fs::path>& file) {
    if (project_ && file) {
        for (int i = 0; i < list_->count(); ++i) {
            if (path_of_row(*project_, list_->item(i)) == *file) {
                list_->setCurrentRow(i);
                return;
            }
        }
    }
    list_->clearSelection();
}

void ProjectTree::choose_selected() {
    std::optional<fs::path> file = selected_path();
    std::error_code error;
    if (!file || !fs::is_regular_file(*file, error)) {
        return;  // directories are neither opened nor expanded
    }
    emit file_chosen(*file);
}

bool ProjectTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Queued, so that the list has handled the click and selected its row first.
        QMetaObject::invokeMethod(
            this, [this] { run_handler("_on_open_file", [this] { choose_selected(); }); },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillbox
