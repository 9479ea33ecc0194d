// Edits that were neither saved nor discarded are never dropped without a question.

#include <QPlainTextEdit>
#include <QTabWidget>

#include <filesystem>

#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

class UnsavedEditsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        project = open_two_file_project();
        double_click_row("a.txt");
    }

    // Closes the window or the tab in front; true when it closed.
    bool leave(bool by_closing) {
        if (by_closing) {
            return root->close();
        }
        const std::optional<fs::path> closing = app->current_file();
        const int before = tabs()->count();
        trigger("Close tab");
        // The last tab closed leaves an empty one in its place.
        return tabs()->count() < before || (before == 1 && app->current_file() != closing);
    }

    fs::path project;
};

TEST_F(UnsavedEditsTest, EachAnswerDoesWhatItSays) {
    struct Case {
        bool by_closing;
        SaveChoice answer;
        bool leaves;
    } cases[] = {
        {true, SaveChoice::save, true},     {true, SaveChoice::discard, true},
        {true, SaveChoice::cancel, false},  {false, SaveChoice::save, true},
        {false, SaveChoice::discard, true}, {false, SaveChoice::cancel, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.by_closing ? "closing the window, answer " : "closing the tab, answer ") +
                     std::to_string(static_cast<int>(c.answer)));
        if (!first) {
            TearDown();
            shown.clear();
            SetUp();
        }
        first = false;
        edit_editor("edited\n");
        save_answers.push_back(c.answer);
        EXPECT_EQ(leave(c.by_closing), c.leaves);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "save_discard_cancel");
        EXPECT_EQ(shown[0].title, "Quillbox");
        EXPECT_EQ(shown[0].text, "Save changes to a.txt?");
        EXPECT_EQ(orva::test::read_file(project / "a.txt"),
                  c.answer == SaveChoice::save ? with_platform_ends("edited\n") : "alpha\n");
        if (!c.leaves) {
            EXPECT_EQ(editor_text(), "edited\n");
            EXPECT_EQ(app->current_file(), project / "a.txt");
            EXPECT_TRUE(root->isVisible());
        }
        if (c.leaves && !c.by_closing) {
            EXPECT_EQ(tab_texts(), std::vector<std::string>{"untitled"});
        }
    }
}

TEST_F(UnsavedEditsTest, UnchangedTextLeavesWithoutAQuestion) {
    double_click_row("b.txt");
    EXPECT_TRUE(leave(false));  // the tab in front, b.txt's
    double_click_row("a.txt");
    edit_editor("changed\n");
    edit_editor("alpha\n");  // back to what was loaded
    EXPECT_TRUE(leave(true));
    EXPECT_TRUE(shown.empty());
}

// A text of another length than the saved one counts as unsaved without a comparison; the
// length is counted as the text widget counts it, so that characters of two, three and four
// bytes (the last two UTF-16 units) never make a text edited back to the saved one look
// changed.
TEST_F(UnsavedEditsTest, TextEditedBackToTheSavedOneLeavesWithoutAQuestion) {
    const std::string texts[] = {"plain\n", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\n"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        load_new_file("back" + std::to_string(i) + ".txt", texts[i]);
        edit_editor("changed\n");
        edit_editor(texts[i]);
        EXPECT_TRUE(leave(false)) << texts[i];
    }
    EXPECT_TRUE(shown.empty());
}

// Opening another file opens it beside the one with unsaved edits, which keeps its text and
// undo history; closing the window asks once for all.
TEST_F(UnsavedEditsTest, AnotherFileOpensBesideWithoutAQuestion) {
    edit_editor("edited a\n");
    double_click_row("b.txt");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(tab_texts(), (std::vector<std::string>{"a.txt \u25cf", "b.txt"}));
    edit_editor("edited b\n");
    double_click_row("a.txt");  // open already: its tab comes to the front
    EXPECT_EQ(tabs()->count(), 2);
    EXPECT_EQ(editor_text(), "edited a\n");
    editor()->undo();
    EXPECT_EQ(editor_text(), "alpha\n");
    editor()->redo();
    save_answers.push_back(SaveChoice::discard);
    EXPECT_TRUE(root->close());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Save changes to 2 files (a.txt, b.txt)?");
    EXPECT_EQ(orva::test::read_file(project / "a.txt"), "alpha\n");
    EXPECT_EQ(orva::test::read_file(project / "b.txt"), "beta\n");
}

TEST_F(UnsavedEditsTest, SavedTextLeavesWithoutAQuestion) {
    edit_editor("edited\n");
    click("Save file");
    EXPECT_TRUE(leave(true));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(orva::test::read_file(project / "a.txt"), with_platform_ends("edited\n"));
}

TEST_F(UnsavedEditsTest, UndoBackToTheLoadedTextCountsAsUnchanged) {
    edit_editor("edited\n");
    editor()->undo();
    EXPECT_TRUE(leave(false));
    EXPECT_TRUE(shown.empty());
}

TEST_F(UnsavedEditsTest, AFailedSaveKeepsTheWindowAndTheText) {
    edit_editor("edited\n");
    fs::remove(project / "a.txt");
    fs::create_directory(project / "a.txt");
    save_answers.push_back(SaveChoice::save);
    EXPECT_FALSE(leave(true));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, "error");
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(editor_text(), "edited\n");
}

TEST_F(UnsavedEditsTest, SavingAFileTheEditorCannotHoldAsksAgainBeforeLeaving) {
    orva::test::write_file(project / "latin1.txt", "caf\xe9\n");
    open_project(project);
    double_click_row("latin1.txt");
    edit_editor("edited\n");
    for (bool save_anyway : {false, true}) {
        save_answers.push_back(SaveChoice::save);
        yes_no_answers.push_back(save_anyway);
        EXPECT_EQ(root->close(), save_anyway);
        EXPECT_EQ(orva::test::read_file(project / "latin1.txt"),
                  save_anyway ? with_platform_ends("edited\n") : "caf\xe9\n");
    }
    EXPECT_EQ(shown_of("yes_no").size(), 2u);
}

using NoFileTest = WindowTest;

TEST_F(NoFileTest, AWindowWithNoFileClosesWithoutAQuestion) {
    edit_editor("scratch text\n");
    EXPECT_TRUE(root->close());
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace quillbox::test
