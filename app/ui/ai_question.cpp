#include "app/ui/ai_question.h"

#include <exception>
#include <string>
#include <utility>

#include "app/core/tool_result_text.h"
#include "app/ui/background_work.h"
#include "orva_client_sdk/cloud/summit_api.h"
#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_core/path_forms.h"

namespace quillbox {

AiQuestion::AiQuestion(orva::ORVAClientSDK& sdk, QObject* parent)
    : QObject(parent),
      auth_(sdk.auth()),
      summit_(std::make_shared<orva::SummitHttpClient>(
          sdk.get_server_url(), [auth = sdk.auth()] { return auth->get_access_token(); })) {}

void AiQuestion::ask(const QString& text, const std::optional<std::filesystem::path>& project) {
    const std::string question = text.trimmed().toStdString();
    if (question.empty()) {
        return;
    }
    orva::AskOptions options;
    options.pc_context =
        project ? orva::Json{{"project_path", orva::paths::utf8(*project)}} : orva::Json::object();
    options.num_rounds = 2;
    const QString what = QStringLiteral("Asking Summit\u2026");
    ++running_;
    emit busy_changed(true);
    emit began(what);
    run_in_background<std::string>(
        this, "_ai_ask",
        [auth = auth_, summit = summit_, question, options] {
            try {
                if (!auth->is_authenticated()) {
                    // The login is not available here: its answer changes nothing, the
                    // question goes.
                    auth->interactive_login();
                }
                return reply_text(summit->ask(question, options));
            } catch (const std::exception& error) {
                // A request that never got an answer (no connection, a time-out, a token
                // file that cannot be read) says why in the pane; the question stays in the
                // entry to ask again.
                return std::string(error.what());
            }
        },
        [this](std::string& reply) { emit replied(QString::fromStdString(reply)); },
        [this, what] {
            --running_;
            emit ended(what);
            emit busy_changed(running_ > 0);
        });
}

}  // namespace quillbox
