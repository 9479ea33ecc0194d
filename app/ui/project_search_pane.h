#pragma once

// The pane that searches the whole project (Ctrl+Shift+F): a query with the find options,
// matches listed as the search finds them on a worker thread (file, line, the line's text),
// and Replace in files, which asks once with what it will change and writes each file
// atomically. Down moves from the query into the list; Enter or a double click on a match
// asks the window to open it.

#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/project_search.h"
#include "app/core/text_matcher.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace quillbox {

class ProjectSearchPane : public QWidget {
    Q_OBJECT

public:
    // `ask` puts a yes-or-no question (title, text) and says the answer.
    explicit ProjectSearchPane(std::function<bool(const QString&, const QString&)> ask,
                               QWidget* parent = nullptr);
    ~ProjectSearchPane() override;

    // The folder searched; none: nothing to search.
    void set_root(const std::optional<std::filesystem::path>& root);
    // Puts the cursor in the query, all of it selected.
    void focus_query();

    // Starts a search for the query, stopping one that runs.
    void search();
    // Stops the search that runs, if any.
    void stop();
    // Works out the replacements, asks, and writes them.
    void replace_in_files();

    bool searching() const { return searching_; }
    bool replacing() const { return replacing_; }
    QLineEdit* query() const { return query_; }
    QLineEdit* replacement() const { return replacement_; }
    QListWidget* results() const { return results_; }
    QCheckBox* match_case() const { return match_case_; }
    QCheckBox* whole_word() const { return whole_word_; }
    QCheckBox* regular_expression() const { return regex_; }
    QString status() const;

signals:
    // Open `file` at `line` (from 1), `column` (UTF-16 units from 0).
    void open_requested(const std::filesystem::path& file, int line, int column);
    // Background work began or ended; `what` says what runs.
    void work_started(const QString& what);
    void work_ended(const QString& what);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    FindOptions options() const;
    void add_matches(int generation, std::vector<ProjectMatch> matches);
    void finished(int generation, const ProjectSearchSummary& summary);
    void open_item(QListWidgetItem* item);
    void show_status(const QString& text);
    void end_work(const QString& what);

    std::function<bool(const QString&, const QString&)> ask_;
    std::optional<std::filesystem::path> root_;
    QLineEdit* query_;
    QCheckBox* match_case_;
    QCheckBox* whole_word_;
    QCheckBox* regex_;
    QPushButton* stop_;
    QLineEdit* replacement_;
    QPushButton* replace_;
    QLabel* status_;
    QListWidget* results_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    int generation_ = 0;
    bool searching_ = false;
    bool replacing_ = false;
};

}  // namespace quillbox
