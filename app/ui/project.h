#pragma once

// The open project: its folder, and its registration in the shared database with its vault
// laid out, in the background, since another application may hold the database locked.

#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>

namespace orva {
class ORVAClientSDK;
}

namespace quillbox {

class Project : public QObject {
    Q_OBJECT

public:
    Project(orva::ORVAClientSDK& sdk, QObject* parent);

    // The open project folder, in the form it was given; none until one is opened.
    const std::optional<std::filesystem::path>& root() const { return root_; }
    // How many openings are registering their project: one at a time.
    int opening() const { return opening_; }

    // Makes `folder` the project (`chosen` follows at once), then in the background registers
    // it (a database error goes to the standard error stream and ends the opening there:
    // `registered` does not follow) and lays out its vault (errors ignored).
    void open(const std::filesystem::path& folder);

signals:
    void chosen(const std::filesystem::path& folder);
    void registered(const std::filesystem::path& folder);
    void began(const QString& what);
    void ended(const QString& what);
    void busy_changed(bool busy);

private:
    orva::ORVAClientSDK& sdk_;
    std::optional<std::filesystem::path> root_;
    int opening_ = 0;
};

}  // namespace quillbox
