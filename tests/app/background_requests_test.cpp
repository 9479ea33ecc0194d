// Requests that wait on the Local Bridge or the AI service run in the background: the window
// keeps painting and answering meanwhile, says what runs, and shows the result when it comes.

#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

#include "app/ui/background_work.h"
#include "tests/app/sdk_window_fixture.h"
#include "tests/support/test_db.h"

using namespace std::chrono_literals;
using orva::Json;

namespace quillbox::test {
namespace {

constexpr auto SLOW = 3000ms;
const char* const SLOW_TESTS_REPLY = R"({"success": true, "result": "3 passed"})";

class BackgroundRequestsTest : public SdkWindowTest {
protected:
    void before_window() override { write_policy(developer_policy(dir / "project")); }

    QString status() const { return root->statusBar()->currentMessage(); }
};

// While the bridge takes 3 s: a timer of the test fires and a typed key reaches the editor
// before the answer is there; the answer is shown when it comes.
TEST_F(BackgroundRequestsTest, TheWindowKeepsWorkingWhileTheBridgeTakesItsTime) {
    open_two_file_project();
    double_click_row("a.txt");
    bridge.set_reply("/tool/run", {200, SLOW_TESTS_REPLY, "application/json", SLOW});

    bool fired_while_running = false;
    std::string editor_during_wait;
    QTimer::singleShot(200, [&] {
        fired_while_running = app->requests_running() == 1;
        editor()->setFocus();
        QTest::keyClicks(editor(), "typed ");
        editor_during_wait = editor_text();
    });
    press("Run tests");
    EXPECT_FALSE(button("Run tests")->isEnabled());
    EXPECT_FALSE(button("Run git status (bridge)")->isEnabled());  // one runner, one request
    EXPECT_TRUE(button("Ask")->isEnabled());
    EXPECT_EQ(status(), "Running \u201cpython -m pytest -q\u201d through the Local Bridge\u2026");
    EXPECT_EQ(terminal()->toPlainText(), "");

    ASSERT_TRUE(QTest::qWaitFor([&] { return app->requests_running() == 0; }, 20000));
    EXPECT_TRUE(fired_while_running);
    EXPECT_EQ(editor_during_wait, "typed alpha\n");
    EXPECT_EQ(terminal()->toPlainText(), "3 passed");
    EXPECT_TRUE(button("Run tests")->isEnabled());
    EXPECT_EQ(status(), "");
    EXPECT_EQ(tool_results().size(), 1u);
}

// The busy text was drawn black on the dark window (1.1:1) and the waiting buttons looked
// as if they could be pressed.
TEST_F(BackgroundRequestsTest, TheBusyTextIsReadableAndWaitingButtonsLookDisabled) {
    open_two_file_project();
    bridge.set_reply("/tool/run", {200, SLOW_TESTS_REPLY, "application/json", SLOW});
    const QColor enabled_face = button("Run tests")->grab().toImage().pixelColor(3, 3);
    press("Run tests");
    QCoreApplication::processEvents();
    const QImage bar = root->statusBar()->grab().toImage();
    int brightest = 0;
    for (int x = 0; x < bar.width(); ++x) {
        for (int y = 0; y < bar.height(); ++y) {
            brightest = std::max(brightest, bar.pixelColor(x, y).lightness());
        }
    }
    EXPECT_EQ(bar.pixelColor(1, 1), QColor(app->bg));
    EXPECT_GT(brightest, 180) << "the busy text is not drawn light on the dark bar";
    const QColor waiting_face = button("Run tests")->grab().toImage().pixelColor(3, 3);
    EXPECT_NE(waiting_face, enabled_face);
    EXPECT_EQ(waiting_face, QColor("#21262d"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->requests_running() == 0; }, 20000));
}

// Each has its own button; both say that they run, and each shows its answer when it comes.
TEST_F(BackgroundRequestsTest, AToolRequestAndTheAiQuestionRunTogether) {
    open_two_file_project();
    bridge.set_reply("/tool/run",
                     {200, R"({"success": true, "result": "## main"})", "application/json", SLOW});
    ai.set_delay(SLOW);
    press("Run git status (bridge)");
    ai_entry()->setText("Why?");
    press("Ask");
    EXPECT_FALSE(button("Ask")->isEnabled());
    EXPECT_EQ(app->requests_running(), 2);
    EXPECT_EQ(status(),
              "Running \u201cgit status -sb\u201d through the Local Bridge\u2026 \u00b7 "
              "Asking Summit\u2026");
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->requests_running() == 0; }, 20000));
    ASSERT_EQ(shown_of("information").size(), 1u);
    EXPECT_EQ(shown_of("information")[0].text, "## main");
    EXPECT_NE(ai_out()->toPlainText().indexOf("Use a smaller function."), -1)
        << ai_out()->toPlainText().toStdString();
    EXPECT_EQ(ai_entry()->text(), "Why?");
    EXPECT_TRUE(button("Ask")->isEnabled());
    EXPECT_TRUE(button("Run git status (bridge)")->isEnabled());
}

// Closing in the middle neither waits for the bridge nor crashes; the request still ends and
// its rows are written.
TEST_F(BackgroundRequestsTest, ClosingWhileARequestRunsLosesNothingItWrites) {
    open_two_file_project();
    bridge.set_reply("/tool/run", {200, SLOW_TESTS_REPLY, "application/json", SLOW});
    press("Run tests");
    EXPECT_TRUE(root->close());
    app.reset();
    root.reset();
    EXPECT_EQ(tool_results(), Json::array());  // the window went before the answer came
    ASSERT_TRUE(wait_for_background_work(20s));
    EXPECT_TRUE(shown.empty());
    const Json results = tool_results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["success"], 1);
    EXPECT_EQ(audit_rows().size(), 1u);
}

// A project's registration waits for a database that another application holds locked; the
// window keeps working meanwhile and lists the folder once the lock is given back.
TEST_F(BackgroundRequestsTest, OpeningWaitsForALockedDatabaseWithoutStoppingTheWindow) {
    const auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "alpha\n");
    SQLite::Database other_application = orva::test::open_db(db_path());
    other_application.exec("BEGIN EXCLUSIVE");
    bool fired_while_opening = false;
    QTimer::singleShot(
        300, [&] { fired_while_opening = app->requests_running() == 1 && rows().empty(); });
    folder_answer = project;
    press("Open project");
    EXPECT_FALSE(button("Open project")->isEnabled());
    EXPECT_EQ(status().toStdString(), "Opening " + project.string() + "\u2026");
    QTest::qWait(600);
    EXPECT_TRUE(fired_while_opening);
    other_application.exec("COMMIT");
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->requests_running() == 0; }, 30000));
    wait_for_listing();
    EXPECT_EQ(rows(), (std::vector<std::string>{"[dir] .orva", "a.txt"}));
    EXPECT_TRUE(button("Open project")->isEnabled());
    EXPECT_EQ(orva::test::query_rows(db_path(), "SELECT root_path FROM projects").size(), 1u);
}

}  // namespace
}  // namespace quillbox::test
