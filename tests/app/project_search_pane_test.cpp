// The project search pane on its own, on the offscreen platform: matches listed as the worker
// finds them, keys into the list and onto a match, Replace in files with its one question.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "app/ui/background_work.h"
#include "app/ui/project_search_pane.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

// Drives a real pane over a small project. The work runs in the background, so each step that
// starts some waits in the event loop before it looks at the outcome.
class ProjectSearchPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        orva::test::write_file(root / "a.txt", "one\nthe needle here\n");
        // Two matches on one line: a search lists this file once, while a replacement counts it
        // twice. That is why the tests expect 2 matching lines but 3 matches.
        orva::test::write_file(root / "sub/b.txt", "needle\xC3\xA9 needle\n");
        // The explicit length keeps the NUL byte, which a plain literal would lose and which makes
        // the file binary.
        orva::test::write_file(root / "c.bin", std::string("needle\0", 7));
        pane.set_root(root);
        pane.show();
    }
    // Runs before the members are destroyed, so background work can finish while the pane and the
    // folder it reads still exist.
    void TearDown() override { wait_for_background_work(std::chrono::seconds(10)); }

    void search(const QString& query) {
        pane.query()->setText(query);
        QTest::keyClick(pane.query(), Qt::Key_Return);
        // qWaitFor keeps processing events, which a blocking wait would not, so the results can
        // reach the pane. A failed ASSERT here leaves this helper only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !pane.searching(); }, 30000));
    }
    // Sorted, so that the expectations do not depend on the order in which the rows arrived.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < pane.results()->count(); ++i) {
            out.push_back(pane.results()->item(i)->text().toStdString());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    orva::test::TempDir dir;
    // Built from `dir`, which must therefore stay declared above it.
    fs::path root = dir / "project";
    std::vector<QString> questions;
    bool answer = true;
    // Stands in for the question dialog: it records the text and returns the answer set by the
    // test. It uses `questions` and `answer`, so the pane is declared after them and destroyed
    // before them.
    ProjectSearchPane pane{[this](const QString&, const QString& text) {
        questions.push_back(text);
        return answer;
    }};
};

TEST_F(ProjectSearchPaneTest, MatchesAreListedAndEnterOpensOne) {
    search("needle");
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.txt:2: the needle here",
                                                "sub/b.txt:1: needle\xC3\xA9 needle"}));
    EXPECT_NE(pane.status().indexOf("2 matching lines"), -1) << pane.status().toStdString();
    EXPECT_NE(pane.status().indexOf("1 binary"), -1) << pane.status().toStdString();

    QSignalSpy opened(&pane, &ProjectSearchPane::open_requested);
    pane.activateWindow();
    pane.query()->setFocus();
    QTest::keyClick(pane.query(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), pane.results());
    // The row is found by its text because the list's order is not assumed here.
    int row = 0;
    while (!pane.results()->item(row)->text().startsWith("a.txt")) {
        ++row;
    }
    pane.results()->setCurrentRow(row);
    QTest::keyClick(pane.results(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    // The signal carries the file, the line counted from 1 and the column counted from 0: in `the
    // needle here` the match starts at 4.
    EXPECT_EQ(opened[0][0].value<fs::path>(), root / "a.txt");
    EXPECT_EQ(opened[0][1].toInt(), 2);
    EXPECT_EQ(opened[0][2].toInt(), 4);

    pane.whole_word()->setChecked(true);
    search("needle");
    EXPECT_EQ(rows().size(), 2u);  // "needleé" is not the word, the second one is
    pane.regular_expression()->setChecked(true);
    // The open parenthesis is never closed, so the expression cannot be compiled. The search must
    // still end, with the reason in the status and the earlier rows gone.
    search("needle(");
    EXPECT_NE(pane.status().indexOf("not a valid regular expression"), -1);
    EXPECT_EQ(pane.results()->count(), 0);
}

TEST_F(ProjectSearchPaneTest, ReplaceInFilesAsksOnceAndWritesOnlyOnYes) {
    pane.query()->setText("needle");
    pane.replacement()->setText("pin");
    answer = false;
    pane.replace_in_files();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pane.replacing(); }, 30000));
    ASSERT_EQ(questions.size(), 1u);
    // The count is one match in a.txt plus two in sub/b.txt. Whole-word is off here, so the
    // `needle` directly before the é counts too.
    EXPECT_TRUE(questions[0].startsWith("Replace 3 matches in 2 files?"))
        << questions[0].toStdString();
    EXPECT_NE(questions[0].indexOf("sub/b.txt: 2"), -1);
    // The question comes after the counting and before any writing, so a refusal leaves the files
    // as they were.
    EXPECT_EQ(orva::test::read_file(root / "a.txt"), "one\nthe needle here\n");

    answer = true;
    pane.replace_in_files();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pane.replacing(); }, 30000));
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(orva::test::read_file(root / "a.txt"), "one\nthe pin here\n");
    EXPECT_EQ(orva::test::read_file(root / "sub/b.txt"), "pin\xC3\xA9 pin\n");
    EXPECT_EQ(orva::test::read_file(root / "c.bin"), std::string("needle\0", 7));  // binary
}

}  // namespace
}  // namespace quillbox::test
