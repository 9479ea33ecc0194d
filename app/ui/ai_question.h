#pragma once

// The AI panel's question: sent in the background to the suite's AI service with the
// project's folder as context, its whole reply record handed on as text.

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

namespace orva {
class ORVAAuth;
class ORVAClientSDK;
class SummitHttpClient;
}  // namespace orva

namespace quillbox {

class AiQuestion : public QObject {
    Q_OBJECT

public:
    // Builds the window's AI client on the facade's server URL; its token getter asks the
    // facade's authentication store anew for every request.
    AiQuestion(orva::ORVAClientSDK& sdk, QObject* parent);

    // How many questions are on their way.
    int running() const { return running_; }

    // Sends `question` (trimmed; a blank one does nothing) with the context
    // {"project_path": project} when a project is open, else {}.
    void ask(const QString& question, const std::optional<std::filesystem::path>& project);

signals:
    void began(const QString& what);
    void ended(const QString& what);
    // A question is on its way (the "Ask" button waits), or none.
    void busy_changed(bool busy);
    // The reply record, or why no request could be made.
    void replied(const QString& text);

private:
    std::shared_ptr<orva::ORVAAuth> auth_;
    // Shared with the request in flight, which may outlive the window.
    std::shared_ptr<orva::SummitHttpClient> summit_;
    int running_ = 0;
};

}  // namespace quillbox
