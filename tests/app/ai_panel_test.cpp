// The AI question against a cloud AI service on loopback.

#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>

#include "tests/app/sdk_window_fixture.h"

using orva::Json;

namespace quillbox::test {
namespace {

using AiPanelTest = SdkWindowTest;

TEST_F(AiPanelTest, TheQuestionGoesWithItsContextAndTheWholeReplyIsShown) {
    // Without a project the context is an empty object, and no token is needed to ask.
    ai_entry()->setText("  How do I start?  ");
    // The checks follow without waiting, so this test relies on the request being finished when
    // the click returns.
    click("Ask");
    ASSERT_EQ(ai.bodies().size(), 1u);
    EXPECT_EQ(
        ai.bodies()[0],
        (Json{{"text", "How do I start?"}, {"num_rounds", 2}, {"pc_context", Json::object()}}));
    // "Bearer " with nothing after it, as the server reads it (trailing space dropped).
    EXPECT_EQ(ai.authorizations()[0], "Bearer");
    // Comparing parsed JSON leaves the pane free to lay out the text as it likes.
    EXPECT_EQ(orva::json_text::parse(ai_out()->toPlainText().toStdString()),
              (Json{{"answer", "Use a smaller function."}, {"rounds", 2}, {"_http_status", 200}}));
    // Only the text that was sent is trimmed; the entry keeps what was typed, spaces included.
    EXPECT_EQ(ai_entry()->text(), "  How do I start?  ");

    // With a project, its folder; with a session token, that token.
    const auto project = open_two_file_project();
    // Written while the window is already open: the second question must pick the token up without
    // a restart.
    orva::test::write_file(config_dir() / "session.token", "tok-ai-1");
    click("Ask");
    ASSERT_EQ(ai.bodies().size(), 2u);
    EXPECT_EQ(ai.bodies()[1]["pc_context"], (Json{{"project_path", orva::paths::utf8(project)}}));
    EXPECT_EQ(ai.authorizations()[1], "Bearer tok-ai-1");
    EXPECT_TRUE(shown.empty());
}

// The status is added to a JSON object reply as `_http_status`; a plain text reply is first
// wrapped as `detail`, so both kinds reach the pane in one shape.
TEST_F(AiPanelTest, AReplyOfAnyStatusIsShownWhole) {
    struct Case {
        int status;
        std::string body, content_type;
        Json shown;
    } cases[] = {
        {401, R"({"detail": "Not authenticated"})", "application/json",
         Json{{"detail", "Not authenticated"}, {"_http_status", 401}}},
        {502, "Bad gateway", "text/plain", Json{{"detail", "Bad gateway"}, {"_http_status", 502}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ai.set_reply(c.status, c.body, c.content_type);
        ai_entry()->setText("why?");
        click("Ask");
        EXPECT_EQ(orva::json_text::parse(ai_out()->toPlainText().toStdString()), c.shown);
    }
}

// Spaces and a tab count as blank, and the earlier answer must survive because nothing was asked.
TEST_F(AiPanelTest, ABlankQuestionSendsNothingAndLeavesThePane) {
    ai_out()->setPlainText("earlier answer");
    ai_entry()->setText(" \t ");
    click("Ask");
    EXPECT_TRUE(ai.bodies().empty());
    EXPECT_EQ(ai_out()->toPlainText(), "earlier answer");
}

// Runs the panel against an address that had a server only while the settings were being written.
class AiServiceDownTest : public SdkWindowTest {
protected:
    void before_window() override {
        // The settings name a port where nothing listens.
        orva::test::FakeBridge gone;
        // Loading before saving keeps the other settings as they were; only the server address
        // changes.
        orva::Json settings = orva::sdk_config::load(config_dir());
        settings["server_url"] = gone.base_url();
        orva::sdk_config::save(config_dir(), settings);
        // Kept as a member because `gone` ends with this function, while the test still has to
        // look for its address.
        down_url = gone.base_url();
    }
    std::string down_url;
};

TEST_F(AiServiceDownTest, AFailedRequestSaysWhyInThePaneAndKeepsTheQuestion) {
    ai_out()->setPlainText("earlier answer");
    ai_entry()->setText("still there?");
    click("Ask");
    const std::string text = ai_out()->toPlainText().toStdString();
    // Looks only for the address, so the rest of the message can be reworded freely.
    EXPECT_NE(text.find(down_url), std::string::npos) << text;
    EXPECT_EQ(ai_entry()->text(), "still there?");
    EXPECT_TRUE(shown.empty());
}

TEST_F(AiPanelTest, ATokenFileThatCannotBeReadSaysSoInThePane) {
    // Well-formed JSON, but a list; the question must be held back, and the pane must name the
    // file.
    orva::test::write_file(config_dir() / "auth_tokens.json", "[1, 2]");
    ai_entry()->setText("hello");
    click("Ask");
    EXPECT_TRUE(ai.bodies().empty());
    const std::string text = ai_out()->toPlainText().toStdString();
    EXPECT_NE(text.find("auth_tokens.json"), std::string::npos) << text;
    EXPECT_EQ(ai_entry()->text(), "hello");
}

}  // namespace
}  // namespace quillbox::test
