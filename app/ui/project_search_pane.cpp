/*
 * Searches a project's files for text and replaces it, doing the long file reading on worker
 * threads and the widget updates on the GUI thread. Each search gets its own generation number and
 * cancel flag; its worker posts batches to add_matches() and finally one call to finished(), and
 * both ignore a generation that is no longer the current one. Replacing is a separate path with
 * its own busy flag: a worker plans the changes, then a callback shows the question and writes the
 * files only after a yes. Both paths build their matcher from the same query and option boxes
 * before any work starts.
 */
#include "app/ui/project_search_pane.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <utility>

#include "app/core/project_replace.h"
#include "app/ui/background_work.h"
#include "app/ui/thread_handoff.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

const QString SEARCHING = QStringLiteral("Searching the project…");
const QString REPLACING = QStringLiteral("Replacing in the project's files…");
// Each row carries its target under these three roles: add_matches() stores them and open_item()
// reads them back, so the types on both sides must agree.
constexpr int FILE_ROLE = Qt::UserRole;
constexpr int LINE_ROLE = Qt::UserRole + 1;
constexpr int COLUMN_ROLE = Qt::UserRole + 2;
// Matches reach the list in batches, so that a search with many does not flood the loop.
constexpr std::size_t BATCH = 200;
// The time is looked at only when a match arrives: with matches at 10, 30 and 60 ms, the third
// sends all three. Whatever is left goes out in the flush after the search.
constexpr int BATCH_MS = 50;
// What the question before Replace in files lists at most.
constexpr std::size_t LISTED_FILES = 20;

// The box is made without a parent; the constructor's layout gives it to the pane, which then owns
// it.
QCheckBox* option(const char* name, const QString& text, const QString& tip) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    return box;
}

// Runs `work` on the GUI thread later, unless the pane has gone by then.
template <typename Work>
void on_gui_thread(QPointer<ProjectSearchPane> pane, Work work) {
    call_later(std::move(pane), std::move(work));
}

QString relative_text(const fs::path& file, const std::optional<fs::path>& root) {
    const fs::path shown = root ? file.lexically_relative(*root) : file;
    return QString::fromStdString(orva::paths::utf8(shown.empty() ? file : shown));
}

}  // namespace

ProjectSearchPane::ProjectSearchPane(std::function<bool(const QString&, const QString&)> ask,
                                     QWidget* parent)
    : QWidget(parent),
      ask_(std::move(ask)),
      query_(new QLineEdit),
      match_case_(
          option("project_search_case", QStringLiteral("Aa"), QStringLiteral("Match case"))),
      whole_word_(
          option("project_search_word", QStringLiteral("Word"), QStringLiteral("Whole words"))),
      regex_(option("project_search_regex", QStringLiteral(".*"),
                    QStringLiteral("Regular expression"))),
      stop_(new QPushButton(QStringLiteral("Stop"))),
      replacement_(new QLineEdit),
      replace_(new QPushButton(QStringLiteral("Replace in files"))),
      status_(new QLabel),
      results_(new QListWidget) {
    setObjectName(QStringLiteral("project_search"));
    query_->setObjectName(QStringLiteral("project_search_query"));
    query_->setPlaceholderText(QStringLiteral("Search the project"));
    replacement_->setObjectName(QStringLiteral("project_search_replacement"));
    replacement_->setPlaceholderText(QStringLiteral("Replace with"));
    results_->setObjectName(QStringLiteral("project_search_results"));
    status_->setObjectName(QStringLiteral("project_search_status"));
    match_case_->setChecked(true);
    stop_->setEnabled(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(query_, 1);
    top->addWidget(match_case_);
    top->addWidget(whole_word_);
    top->addWidget(regex_);
    top->addWidget(stop_);
    column->addLayout(top);
    auto* second = new QHBoxLayout;
    second->addWidget(replacement_, 1);
    second->addWidget(replace_);
    column->addLayout(second);
    column->addWidget(status_);
    column->addWidget(results_, 1);
    // The pane sees the keys of both widgets first, which lets eventFilter() take Down in the
    // query and Enter in the list.
    query_->installEventFilter(this);
    results_->installEventFilter(this);
    connect(query_, &QLineEdit::returnPressed, this, &ProjectSearchPane::search);
    connect(stop_, &QPushButton::clicked, this, &ProjectSearchPane::stop);
    connect(replace_, &QPushButton::clicked, this, &ProjectSearchPane::replace_in_files);
    connect(results_, &QListWidget::itemDoubleClicked, this, &ProjectSearchPane::open_item);
}

// Tells a running worker to stop but does not wait for it. The worker shares ownership of the
// flag, so the flag outlives the pane, and the QPointer lets late posts be dropped.
ProjectSearchPane::~ProjectSearchPane() {
    if (cancel_) {
        cancel_->store(true);
    }
}

void ProjectSearchPane::set_root(const std::optional<fs::path>& root) {
    stop();
    root_ = root;
    results_->clear();
    show_status({});
}

void ProjectSearchPane::focus_query() {
    query_->setFocus();
    query_->selectAll();
}

FindOptions ProjectSearchPane::options() const {
    return {match_case_->isChecked(), whole_word_->isChecked(), regex_->isChecked()};
}

QString ProjectSearchPane::status() const {
    return status_->text();
}

void ProjectSearchPane::show_status(const QString& text) {
    status_->setText(text);
}

// Only raises the flag. searching_ and the Stop button change later, when the worker's finished()
// arrives; the generation stays the same, so matches found so far remain and the status ends in
// "(stopped)". With no search running this has no effect.
void ProjectSearchPane::stop() {
    if (cancel_) {
        cancel_->store(true);
    }
}

void ProjectSearchPane::hideEvent(QHideEvent* event) {
    stop();  // a closed pane leaves nothing running
    QWidget::hideEvent(event);
}

void ProjectSearchPane::search() {
    stop();
    results_->clear();
    if (!root_) {
        show_status(QStringLiteral("Open a project first."));
        return;
    }
    if (query_->text().isEmpty()) {
        show_status({});
        return;
    }
    // Built before anything starts, so that a malformed pattern ends here with its message in the
    // status line. The worker then shares the finished, constant matcher.
    std::shared_ptr<const TextMatcher> matcher;
    try {
        matcher = std::make_shared<const TextMatcher>(query_->text().toStdString(), options());
    } catch (const BadPattern& error) {
        show_status(QString::fromUtf8(error.what()));
        return;
    }
    // A new flag, not the old one reset: the previous worker still holds the old flag and must go
    // on reading true from it.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const int generation = ++generation_;
    // A search that replaces a running one announces nothing new. If search 2 starts during search
    // 1, finished(1) is ignored and finished(2) ends the work, so one work_started still pairs
    // with one work_ended.
    if (!searching_) {
        emit work_started(SEARCHING);
    }
    searching_ = true;
    stop_->setEnabled(true);
    show_status(SEARCHING);
    QPointer<ProjectSearchPane> pane(this);
    // The root, matcher and flag are captured by value, so the worker never reads the pane's
    // members, which may change or go away while it runs.
    start_in_background(
        background_pool(), [pane, generation, root = *root_, matcher, cancel = cancel_] {
            std::vector<ProjectMatch> batch;
            QElapsedTimer since;
            since.start();
            auto flush = [&] {
                on_gui_thread(pane,
                              [generation, batch = std::move(batch)](ProjectSearchPane& p) mutable {
                                  p.add_matches(generation, std::move(batch));
                              });
                // Moving from the vector leaves its contents unspecified; clear() makes it empty
                // again for the next batch.
                batch.clear();
                since.restart();
            };
            ProjectSearchSummary summary;
            try {
                summary = search_project(
                    root, *matcher,
                    [&](ProjectMatch m) {
                        batch.push_back(std::move(m));
                        if (batch.size() >= BATCH || since.elapsed() >= BATCH_MS) {
                            flush();
                        }
                    },
                    *cancel);
            } catch (const std::exception&) {
                // An exception must not skip finished(), or the pane would stay in its searching
                // state. It is reported like a stop, and the batches already sent stay in the
                // list.
                summary.cancelled = true;
            }
            // Sends the remainder before finished() is posted, because finished() takes its number
            // of matches from the rows in the list.
            flush();
            on_gui_thread(pane, [generation, summary](ProjectSearchPane& p) {
                p.finished(generation, summary);
            });
        });
}

void ProjectSearchPane::add_matches(int generation, std::vector<ProjectMatch> matches) {
    if (generation != generation_) {
        return;  // a search that was stopped for a newer one
    }
    for (ProjectMatch& m : matches) {
        const QString text = QString::fromStdString(m.text);
        // Giving the list as parent both appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(QStringLiteral("%1:%2: %3")
                                             .arg(relative_text(m.file, root_))
                                             .arg(m.line)
                                             .arg(text.trimmed()),
                                         results_);
        item->setData(FILE_ROLE, QVariant::fromValue(m.file));
        item->setData(LINE_ROLE, static_cast<int>(m.line));
        // m.start counts UTF-8 bytes, while the editor's column counts UTF-16 units, so the text
        // before the match is converted and measured. In "é = x" the x starts at byte 5 but at
        // column 4. The untrimmed line is used, since the indentation cut from the row still
        // counts in the file.
        item->setData(
            COLUMN_ROLE,
            static_cast<int>(
                QString::fromStdString(m.text.substr(0, std::min(m.start, m.text.size()))).size()));
    }
}

void ProjectSearchPane::finished(int generation, const ProjectSearchSummary& summary) {
    if (generation != generation_) {
        return;
    }
    searching_ = false;
    stop_->setEnabled(false);
    end_work(SEARCHING);
    QString text = QStringLiteral("%1 matching lines in %2 files searched")
                       .arg(results_->count())
                       .arg(summary.files_searched);
    if (summary.skipped_binary + summary.skipped_large > 0) {
        text += QStringLiteral("; %1 binary and %2 over-large files skipped")
                    .arg(summary.skipped_binary)
                    .arg(summary.skipped_large);
    }
    // A stop takes precedence over the limit, so the status never gives both endings.
    if (summary.cancelled) {
        text += QStringLiteral(" (stopped)");
    } else if (summary.cut_short) {
        text += QStringLiteral(" (the first %1 only)").arg(MAX_MATCHING_LINES);
    }
    show_status(text);
}

void ProjectSearchPane::end_work(const QString& what) {
    emit work_ended(what);
}

void ProjectSearchPane::open_item(QListWidgetItem* item) {
    // Enter in a list without a current row arrives here as null.
    if (item == nullptr) {
        return;
    }
    emit open_requested(item->data(FILE_ROLE).value<fs::path>(), item->data(LINE_ROLE).toInt(),
                        item->data(COLUMN_ROLE).toInt());
}

void ProjectSearchPane::replace_in_files() {
    if (replacing_ || !root_ || query_->text().isEmpty()) {
        return;
    }
    std::shared_ptr<const TextMatcher> matcher;
    try {
        matcher = std::make_shared<const TextMatcher>(query_->text().toStdString(), options());
    } catch (const BadPattern& error) {
        show_status(QString::fromUtf8(error.what()));
        return;
    }
    // Comes after the pattern check, so a bad pattern leaves a running search alone.
    stop();
    // This flag, the disabled button and work_started are undone together in the last callback
    // below, whichever way the replacement ends.
    replacing_ = true;
    replace_->setEnabled(false);
    emit work_started(REPLACING);
    show_status(REPLACING);
    const std::string replacement = replacement_->text().toStdString();
    using Plan = std::vector<FileReplacement>;
    run_in_background<Plan>(
        this, "Replace in files",
        [root = *root_, matcher, replacement] {
            // The planner needs a cancel flag, but this one is never raised: the Stop button acts
            // on searches and does not reach the planning.
            std::atomic<bool> never{false};
            return plan_project_replacements(project_files(root), *matcher, replacement, never);
        },
        [this](Plan& plan) {
            if (plan.empty()) {
                show_status(QStringLiteral("Nothing to replace."));
                return;
            }
            std::size_t count = 0;
            QString list;
            for (std::size_t i = 0; i < plan.size(); ++i) {
                // The total covers the whole plan, while the list names only the first files: with
                // 23 files, 20 are listed, followed by "… and 3 more files".
                count += plan[i].count;
                if (i < LISTED_FILES) {
                    list += QStringLiteral("\n%1: %2")
                                .arg(relative_text(plan[i].file, root_))
                                .arg(plan[i].count);
                }
            }
            if (plan.size() > LISTED_FILES) {
                list += QStringLiteral("\n… and %1 more files").arg(plan.size() - LISTED_FILES);
            }
            const QString question =
                QStringLiteral(
                    "Replace %1 matches in %2 files? Each file is written as it is "
                    "saved, and this cannot be undone in the editor.%3")
                    .arg(count)
                    .arg(plan.size())
                    .arg(list);
            if (!ask_(QStringLiteral("Replace in files"), question)) {
                show_status(QStringLiteral("Nothing was replaced."));
                return;
            }
            const std::vector<WriteFailure> failures = write_replacements(plan);
            QString text = QStringLiteral("Replaced %1 matches in %2 files.")
                               .arg(count)
                               .arg(plan.size() - failures.size());
            for (const WriteFailure& f : failures) {
                // Passing both values in one arg() call replaces them in a single pass, so a "%2"
                // inside a file name is left as it is.
                text += QStringLiteral(" %1 was not written: %2")
                            .arg(relative_text(f.file, root_), QString::fromStdString(f.reason));
            }
            show_status(text);
            results_->clear();  // it listed the files as they were
        },
        [this] {
            replacing_ = false;
            replace_->setEnabled(true);
            end_work(REPLACING);
        });
}

bool ProjectSearchPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // With an empty list the key falls through to the default handling, and the focus stays in the
    // query.
    if (watched == query_ && key->key() == Qt::Key_Down && results_->count() > 0) {
        results_->setFocus();
        // Selects the first match, so that Enter can open it straight away.
        results_->setCurrentRow(0);
        return true;
    }
    // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
    // list from handling the key as well.
    if (watched == results_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        open_item(results_->currentItem());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillbox
