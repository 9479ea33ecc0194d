#pragma once

// "Go to file": a quick list of the project's files that narrows as the user types (the
// letters typed appear in the path in the same order), and Enter opens the one chosen. The
// project's files are listed on a background thread, never on the GUI thread, and kept until
// another project is opened.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace quillbox {

// How many matching files the list shows at once.
inline constexpr std::size_t GO_TO_FILE_ROWS = 200;

class GoToFile : public QDialog {
    Q_OBJECT

public:
    explicit GoToFile(QWidget* parent);

    // Lists `project`'s files in the background from now on, forgetting those of any other.
    void set_project(const std::optional<std::filesystem::path>& project);
    // Shows the list with an empty filter and the focus in it.
    void open_list();
    // True while the project's files are being listed.
    bool indexing() const { return indexing_; }

signals:
    // The user chose this file.
    void file_chosen(const std::filesystem::path& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start_index();
    void refilter();
    void choose();

    QLineEdit* filter_;
    QListWidget* list_;
    QLabel* count_;
    std::optional<std::filesystem::path> project_;
    std::vector<std::string> files_;
    bool indexing_ = false;
    bool indexed_ = false;
    int generation_ = 0;  // tells the listing of an earlier project from the current one's
};

}  // namespace quillbox
