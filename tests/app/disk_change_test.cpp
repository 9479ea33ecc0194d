// The file in the editor changed, replaced, deleted or renamed on disk by another program.

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/ui/file_watch.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

constexpr int NOTICE_MS = 5000;

// Writes `bytes` as a program does that writes a new file and renames it over the old one.
void replace_by_rename(const fs::path& file, std::string_view bytes) {
    fs::path temporary = file;
    temporary += ".new";
    orva::test::write_file(temporary, bytes);
    fs::rename(temporary, file);
}

class DiskChangeTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        project = open_two_file_project();
        file = project / "a.txt";
        double_click_row("a.txt");
    }

    std::string note() const { return file_note()->text().toStdString(); }

    // A new window on the same files, a.txt loaded, nothing shown yet.
    void start_afresh() {
        TearDown();
        shown.clear();
        SetUp();
    }

    bool wait_for(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, NOTICE_MS);
    }

    // Lets the window see what happened on disk: long enough for the watch to settle.
    void let_the_watch_settle() { QTest::qWait(600); }

    fs::path project;
    fs::path file;
};

TEST_F(DiskChangeTest, WithoutUnsavedEditsTheEditorReloadsAgainAndAgainAndSaysSo) {
    struct Change {
        const char* how;
        std::function<void(const fs::path&, std::string_view)> write;
    } changes[] = {
        {"written in place", orva::test::write_file},
        {"replaced by rename", replace_by_rename},
        {"replaced by rename once more", replace_by_rename},
        {"written in place after the rename", orva::test::write_file},
    };
    int round = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.how);
        const std::string text = "from elsewhere " + std::to_string(++round) + "\n";
        change.write(file, text);
        EXPECT_TRUE(wait_for([&] { return editor_text() == text; })) << editor_text();
        EXPECT_EQ(note(), "a.txt was changed on disk and has been reloaded.");
        EXPECT_FALSE(editor()->document()->isModified());
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(root->close());  // nothing unsaved: no question
}

TEST_F(DiskChangeTest, SameBytesAndTheEditorsOwnSaveAreNoChange) {
    orva::test::write_file(file, "alpha\n");  // rewritten, same bytes, new time
    let_the_watch_settle();
    edit_editor("mine\n");
    click("Save file");
    let_the_watch_settle();
    EXPECT_EQ(editor_text(), "mine\n");
    EXPECT_EQ(note(), "");
    EXPECT_TRUE(shown.empty());
}

TEST_F(DiskChangeTest, WithUnsavedEditsTheUserChooses) {
    for (ReloadChoice answer : {ReloadChoice::reload, ReloadChoice::keep}) {
        SCOPED_TRACE(answer == ReloadChoice::reload ? "reload" : "keep");
        start_afresh();
        edit_editor("my edit\n");
        click("Preview diff");
        reload_answers.push_back(answer);
        orva::test::write_file(file, "theirs\n");
        ASSERT_TRUE(wait_for([&] { return !shown.empty(); }));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "reload_or_keep");
        EXPECT_EQ(shown[0].title, "Quillbox");
        EXPECT_EQ(shown[0].text,
                  "a.txt was changed on disk by another program. Reload it and drop your "
                  "unsaved edits, or keep your text?");
        if (answer == ReloadChoice::reload) {
            EXPECT_EQ(editor_text(), "theirs\n");
            EXPECT_EQ(diff_text(), "") << "the preview of the dropped edit stays";
            EXPECT_TRUE(root->close());
            continue;
        }
        EXPECT_EQ(editor_text(), "my edit\n");
        EXPECT_EQ(note(),
                  "You kept your text over the change to a.txt on disk; saving replaces "
                  "that change.");
        click("Preview diff");  // against the disk as it is now
        EXPECT_NE(diff_text().find("-theirs\n+my edit\n"), std::string::npos) << diff_text();
        click("Save file");  // the user was asked already: no second question
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(orva::test::read_file(file), with_platform_ends("my edit\n"));
    }
}

// A change made just before the save, that no watch has reported yet, is asked about by the
// save itself.
TEST_F(DiskChangeTest, ASaveAsksBeforeItWritesOverAChangeNotYetSeen) {
    for (ReloadChoice answer : {ReloadChoice::reload, ReloadChoice::keep}) {
        SCOPED_TRACE(answer == ReloadChoice::reload ? "reload" : "keep");
        start_afresh();
        edit_editor("my edit\n");
        orva::test::write_file(file, "theirs\n");
        reload_answers.push_back(answer);
        click("Save file");
        ASSERT_EQ(shown_of("reload_or_keep").size(), 1u);
        const bool kept = answer == ReloadChoice::keep;
        EXPECT_EQ(orva::test::read_file(file),
                  kept ? with_platform_ends("my edit\n") : std::string("theirs\n"));
        EXPECT_EQ(editor_text(), kept ? "my edit\n" : "theirs\n");
        let_the_watch_settle();  // and the watch, coming late, asks nothing more
        EXPECT_EQ(shown.size(), 1u);
    }
}

TEST_F(DiskChangeTest, ADeletedOrRenamedFileIsReportedAndItsTextStays) {
    struct Case {
        const char* how;
        std::function<void(const fs::path&)> take_away;
    } cases[] = {
        {"deleted", [](const fs::path& f) { fs::remove(f); }},
        {"renamed", [](const fs::path& f) { fs::rename(f, f.parent_path() / "moved.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        start_afresh();
        c.take_away(file);
        const std::string expected =
            "a.txt was deleted or renamed on disk. The editor keeps its "
            "text; saving writes it to " +
            file.string() + " again.";
        EXPECT_TRUE(wait_for([&] { return note() == expected; })) << note();
        EXPECT_EQ(editor_text(), "alpha\n");
        EXPECT_EQ(app->current_file(), file);
        // The text is nowhere on disk now: closing asks.
        save_answers.push_back(SaveChoice::save);
        EXPECT_TRUE(root->close());
        EXPECT_EQ(orva::test::read_file(file), with_platform_ends("alpha\n"));
    }
}

// A file deleted and made anew by another program is reloaded; the question comes only when
// the editor holds edits of the user's to drop.
TEST_F(DiskChangeTest, AFileThatComesBackAfterItWasDeletedIsSeenAgain) {
    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "with edits" : "without edits");
        if (edited) {
            start_afresh();
            edit_editor("my edit\n");
            reload_answers.push_back(ReloadChoice::reload);
        }
        fs::remove(file);
        ASSERT_TRUE(
            wait_for([&] { return note().find("deleted or renamed") != std::string::npos; }));
        orva::test::write_file(file, "back again\n");
        EXPECT_TRUE(wait_for([&] { return editor_text() == "back again\n"; })) << editor_text();
        EXPECT_EQ(shown_of("reload_or_keep").size(), edited ? 1u : 0u);
        EXPECT_EQ(note(), "a.txt was changed on disk and has been reloaded.");
    }
}

// A file that the editor can no longer open leaves the editor, its file and its text alone,
// and a save asks before it writes over that file.
TEST_F(DiskChangeTest, AChangeTheEditorCannotOpenKeepsTheTextAndTheSaveAsks) {
    edit_editor("my edit\n");
    orva::test::write_file(file, std::string("\x00\x01 binary", 9));
    ASSERT_TRUE(wait_for([&] { return note().find("cannot be reloaded") != std::string::npos; }))
        << note();
    EXPECT_EQ(editor_text(), "my edit\n");
    EXPECT_EQ(app->current_file(), file);
    click("Save file");  // answered "no"
    ASSERT_EQ(shown_of("yes_no").size(), 1u);
    EXPECT_NE(shown_of("yes_no")[0].text.indexOf("Save your text over it?"), -1);
    EXPECT_EQ(orva::test::read_file(file), std::string("\x00\x01 binary", 9));
    yes_no_answers.push_back(true);
    click("Save file");
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends("my edit\n"));
}

// Where the system cannot watch, the file is looked at on a timer instead.
TEST(FileWatch, WithoutTheSystemsWatchTheFileIsLookedAtOnATimer) {
    orva::test::TempDir dir;
    const fs::path file = dir / "watched.txt";
    orva::test::write_file(file, "one\n");
    WindowTimers timers;
    timers.file_poll = std::chrono::milliseconds(100);  // seen at once, not after seconds
    FileWatch watch(nullptr, timers, FileWatch::Mode::polling);
    QSignalSpy touched(&watch, &FileWatch::touched);
    watch.watch(file);
    EXPECT_TRUE(watch.polling());
    orva::test::write_file(file, "two\n");
    EXPECT_TRUE(touched.wait(NOTICE_MS));
    watch.stop();
    EXPECT_FALSE(watch.polling());
}

}  // namespace
}  // namespace quillbox::test
