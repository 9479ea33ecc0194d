/*
 * Keeps the project's file names in memory and filters them again when the typed text changes. A
 * new project discards the names held and starts a background listing; opening the dialog starts
 * another unless one is marked as running. A generation number ties each listing to its project,
 * so that late results are dropped. The chosen row, joined to the project folder, leaves through
 * file_chosen.
 */
#include "app/ui/go_to_file.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <utility>

#include "app/core/file_filter.h"
#include "app/core/project_file_names.h"
#include "app/ui/background_work.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

GoToFile::GoToFile(QWidget* parent)
    : QDialog(parent), filter_(new QLineEdit), list_(new QListWidget), count_(new QLabel) {
    setObjectName(QStringLiteral("go_to_file"));
    setWindowTitle(QStringLiteral("Go to file"));
    setAccessibleName(QStringLiteral("Go to file"));
    filter_->setObjectName(QStringLiteral("go_to_file_filter"));
    filter_->setAccessibleName(QStringLiteral("File name filter"));
    filter_->setPlaceholderText(QStringLiteral("Type letters of the file's path"));
    list_->setObjectName(QStringLiteral("go_to_file_list"));
    list_->setAccessibleName(QStringLiteral("Matching files"));
    list_->setUniformItemSizes(true);
    count_->setObjectName(QStringLiteral("go_to_file_count"));
    // The widgets were created without a parent: adding them to the dialog's own layout makes them
    // its children, deleted with it.
    auto* column = new QVBoxLayout(this);
    column->addWidget(filter_);
    column->addWidget(list_, 1);
    column->addWidget(count_);
    resize(560, 420);
    filter_->installEventFilter(this);
    connect(filter_, &QLineEdit::textChanged, this, &GoToFile::refilter);
    connect(filter_, &QLineEdit::returnPressed, this, &GoToFile::choose);
    connect(list_, &QListWidget::itemActivated, this, &GoToFile::choose);
}

void GoToFile::set_project(const std::optional<fs::path>& project) {
    project_ = project;
    files_.clear();
    indexed_ = false;
    // Outdates a listing still running for the earlier project: its callbacks compare the number
    // they captured with this one.
    ++generation_;
    if (project_) {
        start_index();
    }
}

void GoToFile::start_index() {
    indexing_ = true;
    const int generation = generation_;
    // The worker gets its own copy of the path, so project_ may change while the listing runs.
    run_in_background<std::vector<std::string>>(
        this, "go to file", [project = *project_] { return project_file_names(project); },
        [this, generation](std::vector<std::string>& files) {
            if (generation != generation_) {
                return;  // listed for a project that is no longer open
            }
            files_ = std::move(files);
            indexed_ = true;
            refilter();
        },
        [this, generation] {
            // An outdated listing leaves the flag alone, as it may by now stand for the next
            // project's listing.
            if (generation == generation_) {
                indexing_ = false;
            }
        });
}

void GoToFile::open_list() {
    if (project_ && !indexing_) {
        start_index();  // files come and go: listed afresh, the last list shown meanwhile
    }
    filter_->clear();
    // Clearing a filter that is already empty emits no textChanged, so the rows are rebuilt here
    // in either case.
    refilter();
    show();
    raise();
    activateWindow();
    filter_->setFocus();
}

void GoToFile::refilter() {
    list_->clear();
    if (!project_) {
        count_->setText(QStringLiteral("No project is open."));
        return;
    }
    if (!indexed_) {
        count_->setText(QStringLiteral("Listing the project's files\u2026"));
        return;
    }
    std::size_t total = 0;
    const std::string pattern = filter_->text().toStdString();
    // The result holds indices into files_, while total counts the matches beyond the row limit
    // too: 250 matches give 200 rows and a line that names both numbers.
    for (std::size_t i : matching_names(files_, pattern, GO_TO_FILE_ROWS, total)) {
        list_->addItem(QString::fromStdString(files_[i]));
    }
    // Lets Enter in the filter take the first match at once; with no rows there is no current item
    // and choose() returns early.
    list_->setCurrentRow(0);
    count_->setText(total > GO_TO_FILE_ROWS
                        ? QStringLiteral("%1 files match; the first %2 are shown.")
                              .arg(total)
                              .arg(GO_TO_FILE_ROWS)
                        : QStringLiteral("%1 files match.").arg(total));
}

void GoToFile::choose() {
    QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || !project_) {
        return;
    }
    const fs::path file = *project_ / orva::paths::from_utf8(item->text().toStdString());
    hide();
    emit file_chosen(file);
}

bool GoToFile::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down move through the list while the typing goes on in the filter.
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown ||
            key == Qt::Key_PageUp) {
            QCoreApplication::sendEvent(list_, event);
            // Consumed here, so that the filter does not act on the key as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quillbox
