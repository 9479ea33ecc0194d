// Unsaved text survives a crash: kept a moment after the edits pause, removed when saved or
// discarded, offered back at the next start.

#include <sys/stat.h>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTextDocument>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "app/core/recovery_file.h"
#include "app/core/recovery_store.h"
#include "app/ui/sliced_load.h"
#include "tests/app/window_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

// Checks the kept copies at two levels. The plain tests write, parse and damage recovery bytes
// without a window; the window tests edit a.txt and watch the recovery folder through a store of
// their own, built on the same application data. A restart is played by TearDown and then SetUp on
// the same fixture, whose folders stay in place between the two. Answers to dialogs are queued
// before the step that raises them, and shown is cleared where a test counts dialogs anew. For a
// real crash the test binary starts itself as a child and kills it.
constexpr int KEEP_WAIT_MS = 8000;
// Printed by the child and searched for by its parent, so both sides must use this one text.
constexpr const char* KEPT_MARK = "child: the edit is kept";

// Only the permission bits are returned, without the file type. If stat fails, the check reports
// it and the zeroed struct gives 0, which matches no mode expected here.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// The texts are ones a careless format would change: no line end at the close, nothing at all, and
// a two-byte character before an empty line. The path adds a space and accents, which must come
// through the header unchanged.
TEST(RecoveryFile, WhatIsWrittenReadsBack) {
    for (std::string text : {std::string("one\ntwo"), std::string(), std::string("\xc3\xa9\n\n")}) {
        RecoveredText kept{fs::path("/tmp/\xc3\xa9t\xc3\xa9 a/b.txt"), "2026-01-02T03:04:05", text};
        RecoveredText back = parse_recovery(recovery_bytes(kept));
        EXPECT_EQ(back.file, kept.file);
        EXPECT_EQ(back.saved_at, kept.saved_at);
        EXPECT_EQ(back.text, text);
    }
}

// The clock moves only by advance(), so the stamps are exact: five seconds after 09:30:00 gives
// 09:30:05. The older text is written first, so a listing in the order of writing would fail.
TEST(RecoveryFile, TheStoreStampsFromItsClockAndOffersTheNewestFirst) {
    const orva::test::TempDir dir;
    orva::test::ManualClock clock;
    const RecoveryStore store(dir / "recovery", clock.clock());
    store.write(dir / "a.txt", "older");
    clock.advance(std::chrono::seconds(5));
    store.write(dir / "b.txt", "newer");

    const FoundRecoveries found = store.find_all();
    ASSERT_EQ(found.texts.size(), 2u);
    EXPECT_EQ(found.texts[0].file, dir / "b.txt");
    EXPECT_EQ(found.texts[0].saved_at, "2026-03-01T09:30:05");
    EXPECT_EQ(found.texts[1].file, dir / "a.txt");
    EXPECT_EQ(found.texts[1].saved_at, "2026-03-01T09:30:00");
}

TEST(RecoveryFile, AnythingButAWholeFileIsDamaged) {
    const std::string whole =
        recovery_bytes({fs::path("/p/a.txt"), "2026-01-02T03:04:05", "some text\n"});
    // "some text\n" is 10 bytes and ends the file, so this is where the text begins. The cut at
    // text_at + 4 leaves "some", 4 bytes of the 10 that were written.
    const std::size_t text_at = whole.size() - 10;
    // Each case breaks one thing and leaves the rest as whole as it can. The text that is not
    // UTF-8 is again 10 bytes long (5 + 4 + 1), so its length agrees with the header and only its
    // encoding can be refused.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in the first line", whole.substr(0, 5)},
        {"cut in the header", whole.substr(0, 30)},
        {"cut in the text", whole.substr(0, text_at + 4)},
        {"more after the text", whole + "x"},
        {"another form", "quillbox recovery 2\n" + whole.substr(whole.find('\n') + 1)},
        {"header not JSON", "quillbox recovery 1\n{\"file\": \n" + whole.substr(text_at)},
        {"header without a length",
         "quillbox recovery 1\n{\"file\": \"/p\", \"saved_at\": \"x\"}\nsome text\n"},
        {"text not UTF-8", whole.substr(0, text_at) + "some \xff\xfe\xfd\xfc\n"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(parse_recovery(c.bytes), DamagedRecovery) << c.what;
    }
}

// The pause is set in the constructor because SetUp starts the window, which must already find the
// short one.
class RecoveryTest : public WindowTest {
protected:
    // The text is kept a tenth of a second after the edits pause, not a second and a half.
    RecoveryTest() { timers.recovery_pause = std::chrono::milliseconds(100); }

    // Also called by the tests themselves, after TearDown, as the next start. It makes the
    // two-file project each time, so a test that needs a.txt to stay missing must call
    // WindowTest::SetUp instead.
    void SetUp() override {
        WindowTest::SetUp();
        project = open_two_file_project();
        file = project / "a.txt";
    }

    // Names the folder the window keeps its copies in, so tests can look up, plant or damage a
    // copy without going through the window.
    RecoveryStore store() const { return RecoveryStore(recovery_folder(appdata_dir / "ORVA")); }
    fs::path kept_path() const { return store().path_for(file); }
    bool kept_exists() const { return fs::exists(kept_path()); }

    // qWaitFor runs the event loop while it polls, so the window's timers can fire; a plain sleep
    // would hold them up.
    bool wait_for(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, KEEP_WAIT_MS);
    }
    // Waits until what is kept for a.txt is `text`.
    bool wait_until_kept(const std::string& text) {
        // A copy that does not parse counts as not kept yet, and the polling goes on until the
        // text matches or the time is up.
        return wait_for([&] {
            try {
                return parse_recovery(orva::test::read_file(kept_path())).text == text;
            } catch (const DamagedRecovery&) {
                return false;
            }
        });
    }

    std::string note() const { return file_note()->text().toStdString(); }

    fs::path project;
    // kept_path() is worked out from this, so it must be set before anything waits for a kept
    // copy; the child, which skips SetUp, sets it by itself.
    fs::path file;
};

// Five ways for unsaved text to stop being unsaved, each in a window of its own. The copy must be
// seen to exist before settle() runs, or its absence afterwards would prove nothing.
TEST_F(RecoveryTest, UnsavedTextIsKeptOwnerOnlyAndGoesWhenSavedOrDiscarded) {
    struct Case {
        const char* how;
        std::function<void()> settle;
    } cases[] = {
        {"saved", [this] { click("Save file"); }},
        {"discarded on closing",
         [this] {
             save_answers.push_back(SaveChoice::discard);
             EXPECT_TRUE(root->close());
         }},
        {"edited back to what is on disk", [this] { edit_editor("alpha\n"); }},
        // Before the kept copy caught up with the undo: it must not stay as unsaved text.
        {"undone back to the saved text, then its tab closed at once",
         [this] {
             // One undo may take back only part of the edits, so it is repeated until none is
             // left; the next check confirms that this is the text on disk.
             while (editor()->document()->isUndoAvailable())
                 editor()->undo();
             ASSERT_EQ(editor_text(), "alpha\n");
             // No wait comes before this, so the tab closes while the copy still holds "unsaved
             // 2". No question may appear, as the text equals the file again.
             trigger("Close tab");
             EXPECT_TRUE(shown_of("save_discard_cancel").empty());
         }},
        {"discarded on closing its tab",
         [this] {
             save_answers.push_back(SaveChoice::discard);
             trigger("Close tab");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The framework has already run SetUp once, so that window, or the one of the case before,
        // is taken down before a new one starts.
        TearDown();
        shown.clear();
        SetUp();
        double_click_row("a.txt");
        edit_editor("unsaved 1\n");
        ASSERT_TRUE(wait_until_kept("unsaved 1\n"));
        EXPECT_EQ(mode_of(kept_path()), 0600u);
        EXPECT_EQ(mode_of(kept_path().parent_path()), 0700u);
        edit_editor("unsaved 2\n");  // kept anew after the next pause
        ASSERT_TRUE(wait_until_kept("unsaved 2\n"));
        c.settle();
        // Waited for, not checked at once, as the removal need not be finished when settle()
        // returns.
        EXPECT_TRUE(wait_for([&] { return !kept_exists(); }));
    }
}

// The real window in a process of its own, killed with SIGKILL once its edit is kept; the
// test below starts it. Not run on its own.
class RecoveryChild : public RecoveryTest {
protected:
    void SetUp() override {}  // the window starts once it is given its parent's folders
};

TEST_F(RecoveryChild, DISABLED_EditsAndWaitsToBeKilled) {
    // Done first, while dir is still the child's own unused folder; the folders used from here on
    // belong to the parent, which needs them after the kill.
    fs::remove_all(dir.path());  // a killed process removes nothing of its own
    appdata_dir = std::getenv("QUILLBOX_CHILD_APPDATA");
    file = fs::path(std::getenv("QUILLBOX_CHILD_PROJECT")) / "a.txt";
    start_window();
    open_project(file.parent_path());
    double_click_row("a.txt");
    edit_editor("typed before the crash\n");
    ASSERT_TRUE(wait_until_kept("typed before the crash\n"));
    // endl also flushes. Standard output is a pipe here, and a mark left in the buffer would never
    // reach the parent.
    std::cout << KEPT_MARK << std::endl;
    // Keeps the process alive, with its event loop running, so that it ends by the kill and not by
    // a normal exit that would clean up.
    QTest::qWait(60000);  // killed long before this ends
}

// Each round runs a crash and a restart, once for each answer. The parent's window is closed
// first, so that the child alone works on the shared folders.
TEST_F(RecoveryTest, AfterSigkillTheNextStartOffersTheTextBack) {
    for (RestoreChoice answer : {RestoreChoice::restore, RestoreChoice::discard}) {
        SCOPED_TRACE(answer == RestoreChoice::restore ? "restore" : "discard");
        TearDown();
        shown.clear();
        // The "restore" round ends by saving the typed text, so the file is put back for the round
        // after it.
        orva::test::write_file(file, "alpha\n");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUILLBOX_CHILD_APPDATA", QString::fromStdString(appdata_dir.string()));
        environment.insert("QUILLBOX_CHILD_PROJECT", QString::fromStdString(project.string()));
        child.setProcessEnvironment(environment);
        // Errors of the child go straight to this test's own error output, while its standard
        // output stays readable for the mark.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The link leads to the running test binary, so the child is the same build. The filter
        // alone would not run a DISABLED_ test; the second flag allows it.
        child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                    {"--gtest_filter=RecoveryChild.DISABLED_EditsAndWaitsToBeKilled",
                     "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Output is gathered over the polls because the mark may arrive in pieces. A child
                // that ends early stops the wait too, and the state check below then fails at
                // once.
                output += child.readAllStandardOutput();
                return output.contains(KEPT_MARK) || child.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_EQ(child.state(), QProcess::Running);
        child.kill();  // SIGKILL
        ASSERT_TRUE(child.waitForFinished(10000));
        // CrashExit shows that a signal ended the child, so no closing code of its window had a
        // chance to save or tidy up.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        ASSERT_EQ(orva::test::read_file(file), "alpha\n");

        // Queued before the window starts, since the question may already come up during SetUp.
        restore_answers.push_back(answer);
        SetUp();  // the next start
        ASSERT_TRUE(wait_for([&] { return !shown_of("restore_or_discard").empty(); }));
        const QString question = shown_of("restore_or_discard")[0].text;
        // The time of keeping differs from run to run, so only the text before and after it is
        // compared.
        EXPECT_TRUE(question.startsWith(
            QString::fromStdString("Unsaved text of " + file.string() + " was kept at ")))
            << question.toStdString();
        EXPECT_TRUE(
            question.endsWith(" UTC and has not been saved. "
                              "Restore it into the editor, or discard it?"))
            << question.toStdString();
        if (answer == RestoreChoice::discard) {
            // The project's session opens the file again, as it is on the disk.
            EXPECT_EQ(app->current_file(), file);
            EXPECT_EQ(editor_text(), "alpha\n");
            EXPECT_TRUE(wait_for([&] { return !kept_exists(); }));
            continue;
        }
        EXPECT_EQ(app->current_file(), file);
        EXPECT_EQ(editor_text(), "typed before the crash\n");
        // The restored text is compared with the file on disk, and the diff is there without a
        // click on "Preview diff".
        EXPECT_EQ(diff_text(), "--- " + file.string() + "\n+++ " + file.string() +
                                   " (edited)\n@@ -1 +1 @@\n-alpha\n+typed before the crash\n");
        EXPECT_EQ(orva::test::read_file(file), "alpha\n");  // not saved: still unsaved text
        // Restoring does not use up the copy: until the text is saved, a second crash would still
        // find it.
        EXPECT_TRUE(kept_exists());
        save_answers.push_back(SaveChoice::save);
        EXPECT_TRUE(root->close());
        EXPECT_EQ(orva::test::read_file(file), with_platform_ends("typed before the crash\n"));
        EXPECT_TRUE(wait_for([&] { return !kept_exists(); }));
    }
}

// The text restored is unsaved, also one so large that it goes in a slice at a time.
TEST_F(RecoveryTest, OpeningAFileWithKeptTextOffersIt) {
    std::string large;
    // The text is ASCII, so its bytes equal its characters, and it ends at least 1000 past the
    // size named for slicing.
    while (large.size() < static_cast<std::size_t>(SlicedLoad::SLICED_CHARACTERS) + 1000) {
        large += "kept elsewhere\n";
    }
    for (const std::string& kept : {std::string("kept elsewhere\n"), large}) {
        SCOPED_TRACE(kept.size());
        shown.clear();
        // Written straight into the folder while the window is already running, so the offer must
        // come from opening the file and not from the start.
        store().write(file, kept);
        restore_answers.push_back(RestoreChoice::restore);
        double_click_row("a.txt");
        ASSERT_EQ(shown_of("restore_or_discard").size(), 1u);
        EXPECT_EQ(editor_text(), kept);
        // The modified mark is checked only once the sliced load has ended, because it must hold
        // for the finished document.
        ASSERT_TRUE(QTest::qWaitFor([this] { return SlicedLoad::running_in(editor()) == nullptr; },
                                    KEEP_WAIT_MS));
        EXPECT_TRUE(editor()->document()->isModified());
        EXPECT_EQ(tab_texts(), std::vector<std::string>{"a.txt \u25cf"});
        save_answers.push_back(SaveChoice::discard);
        trigger("Close tab");
        EXPECT_TRUE(wait_for([&] { return !kept_exists(); }));
    }
}

TEST_F(RecoveryTest, KeptTextOfAFileThatIsGoneIsRestoredAndSavedAnew) {
    store().write(file, "only here\n");
    fs::remove(file);
    restore_answers.push_back(RestoreChoice::restore);
    TearDown();
    WindowTest::SetUp();  // the next start, with no project made again
    ASSERT_TRUE(wait_for([&] { return !shown_of("restore_or_discard").empty(); }));
    EXPECT_NE(shown_of("restore_or_discard")[0].text.indexOf(
                  "The file no longer exists; saving the text creates it again."),
              -1);
    EXPECT_EQ(app->current_file(), file);
    EXPECT_EQ(editor_text(), "only here\n");
    // With no file on disk the old side is empty, hence -0,0 and only an added line. The header
    // lines before "@@" are skipped.
    EXPECT_EQ(diff_text().substr(diff_text().find("@@")), "@@ -0,0 +1 @@\n+only here\n");
    click("Save file");
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends("only here\n"));
}

TEST_F(RecoveryTest, ADamagedKeptFileIsSetAsideAndTheWholeOnesStillOffered) {
    store().write(project / "b.txt", "kept b\n");
    store().write(file, "kept a\n");
    const std::string whole = orva::test::read_file(kept_path());
    // "kept a\n" is 7 bytes; without the last 3, "kept" remains while the header still says 7.
    // These are the 4 and 7 in the warning below.
    orva::test::write_file(kept_path(), whole.substr(0, whole.size() - 3));  // cut short
    restore_answers.push_back(RestoreChoice::later);
    TearDown();
    shown.clear();
    SetUp();
    // Two dialogs are due, the warning for a.txt and the question for b.txt, and their order is
    // left open.
    ASSERT_TRUE(wait_for([&] { return shown.size() >= 2; }));
    ASSERT_EQ(shown_of("warning").size(), 1u);
    fs::path aside = kept_path();
    // Added to the whole file name, where replace_extension would drop the ending it has.
    aside += ".damaged";
    EXPECT_EQ(shown_of("warning")[0].text.toStdString(),
              "A file of kept unsaved text could not be read (it holds 4 bytes of text where 7 "
              "were written) and was set aside as " +
                  aside.string() + ".");
    EXPECT_EQ(orva::test::read_file(aside), whole.substr(0, whole.size() - 3));
    ASSERT_EQ(shown_of("restore_or_discard").size(), 1u);
    EXPECT_NE(shown_of("restore_or_discard")[0].text.indexOf("b.txt"), -1);
    EXPECT_TRUE(fs::exists(store().path_for(project / "b.txt")));  // "later" keeps it
    EXPECT_EQ(editor_text(), "");
}

// A kept copy that cannot be written is said over the editor; the text itself is untouched
// and can still be saved.
TEST_F(RecoveryTest, AFolderThatCannotBeWrittenIsSaidAndTheTextStays) {
    // A plain file in the folder's place makes creating it fail for the superuser too, whom
    // permission bits would not stop.
    orva::test::write_file(recovery_folder(appdata_dir / "ORVA"), "a file where the folder goes");
    double_click_row("a.txt");
    edit_editor("still mine\n");
    ASSERT_TRUE(wait_for([&] {
        return note().starts_with(
            "Unsaved text cannot be kept for recovery: cannot create the "
            "recovery folder ");
    })) << note();
    EXPECT_EQ(editor_text(), "still mine\n");
    // The failure is told only in the note over the editor; a dialog would interrupt the typing.
    EXPECT_TRUE(shown.empty());
    click("Save file");
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends("still mine\n"));
}

}  // namespace
}  // namespace quillbox::test
