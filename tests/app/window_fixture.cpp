/*
 * Drives a real editor window for the tests. It builds the app on a main window and gives it
 * dialogs that record themselves in `shown` and, for questions, take answers from queues, so
 * answers must be queued before the action that asks. Widgets are found by object name, buttons
 * and menu entries by their visible text. Actions go through mouse clicks or menu entries, and the
 * wait functions then run the event loop until listings, loads or requests have ended. TearDown
 * leaves the queues and `shown` as they are, so a test that restarts the window must clear what it
 * does not want to keep.
 */
#include "tests/app/window_fixture.h"

#include <algorithm>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>

#include "app/ui/background_work.h"
#include "app/ui/open_file.h"
#include "app/ui/text_area.h"
#include "orva_core/platform.h"

namespace quillbox::test {

// Every "\n" becomes the platform's line end and all else is copied, a "\r" too, so the text
// passed in should use bare "\n".
std::string with_platform_ends(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += orva::platform::line_end;
        } else {
            out += c;
        }
    }
    return out;
}

void WindowTest::SetUp() {
    start_window();
}

// Kept apart from SetUp so that a test can call TearDown and then this to play the next start of
// the program with the same fixture.
void WindowTest::start_window() {
    root = std::make_unique<QMainWindow>();
    app = std::make_unique<QuillboxApp>(root.get(), recording_dialogs(), sdk_paths(), timers);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
}

void WindowTest::TearDown() {
    // The app was built on a pointer to the main window, so it goes first. Resetting an empty
    // pointer does nothing, which lets a test call TearDown itself before the framework does.
    app.reset();
    root.reset();
    // Work that outlived its window ends before the next window or the process's end.
    EXPECT_TRUE(wait_for_background_work(std::chrono::seconds(60)));
}

namespace {

// A question that records itself in `shown` and takes the next of `answers`; a question that
// no answer was queued for fails the test and gets the answer that changes nothing.
template <typename Choice>
std::function<Choice(const QString&, const QString&)> answered_from(std::vector<ShownDialog>& shown,
                                                                    const char* kind,
                                                                    std::deque<Choice>& answers,
                                                                    Choice unexpected) {
    // The function keeps references to `shown` and the queue, so neither may go before the dialogs
    // do. `kind` is kept as a bare pointer and must be a string literal or live as long.
    return [&shown, kind, &answers, unexpected](const QString& title, const QString& text) {
        // Recorded before the queue is looked at, so that an unexpected question can be found in
        // `shown` as well.
        shown.push_back({kind, title, text});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return unexpected;
        }
        Choice answer = answers.front();
        answers.pop_front();
        return answer;
    };
}

}  // namespace

Dialogs WindowTest::recording_dialogs() {
    auto message = [this](const char* kind) {
        return [this, kind](const QString& title, const QString& text) {
            shown.push_back({kind, title, text});
        };
    };
    Dialogs dialogs;
    dialogs.information = message("information");
    dialogs.warning = message("warning");
    dialogs.error = message("error");
    dialogs.ask_yes_no = [this](const QString& title, const QString& text) {
        shown.push_back({"yes_no", title, text});
        // Unlike the questions made by answered_from, an empty queue here is no failure: it simply
        // means no.
        if (yes_no_answers.empty()) {
            return false;
        }
        bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    };
    // The three numbers passed in are ignored, so a queued answer is returned whatever range was
    // asked for. An empty queue stands for a cancelled dialog.
    dialogs.ask_number = [this](const QString& title, const QString& text, int, int,
                                int) -> std::optional<int> {
        shown.push_back({"number", title, text});
        if (number_answers.empty()) {
            return std::nullopt;
        }
        std::optional<int> answer = number_answers.front();
        number_answers.pop_front();
        return answer;
    };
    dialogs.ask_save_discard_cancel =
        answered_from(shown, "save_discard_cancel", save_answers, SaveChoice::cancel);
    dialogs.ask_reload_or_keep =
        answered_from(shown, "reload_or_keep", reload_answers, ReloadChoice::keep);
    dialogs.ask_restore_or_discard =
        answered_from(shown, "restore_or_discard", restore_answers, RestoreChoice::later);
    // Reads `folder_answer` when the dialog is asked for, not when it is built, so it can be
    // changed between two openings. This one leaves no entry in `shown`.
    dialogs.choose_folder = [this] { return folder_answer; };
    return dialogs;
}

void WindowTest::open_project(const std::filesystem::path& folder) {
    // Must be set before the click, because the folder dialog reads it while the click is handled.
    folder_answer = folder;
    click("Open project");
    wait_for_listing();
}

void WindowTest::wait_for_listing() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !app->listing(); }, 20000)) << "still listing";
    QCoreApplication::processEvents();
}

// Lists only the rows directly below the tree's root, not those inside expanded folders. A tree
// without a model gives an empty list.
std::vector<std::string> WindowTest::rows() const {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = tree()->model();
    if (model == nullptr) {
        return texts;
    }
    const QModelIndex top = tree()->rootIndex();
    for (int i = 0; i < model->rowCount(top); ++i) {
        texts.push_back(model->index(i, 0, top).data().toString().toStdString());
    }
    return texts;
}

namespace {

// Searches depth first, in the order the rows are shown, and returns the first match when a name
// occurs twice. Collapsed folders are skipped, so a row inside one must be made visible first.
QModelIndex find_row(const QTreeView* tree, const QModelIndex& parent, const QString& text) {
    const QAbstractItemModel* model = tree->model();
    for (int i = 0; i < model->rowCount(parent); ++i) {
        const QModelIndex index = model->index(i, 0, parent);
        if (index.data().toString() == text) {
            return index;
        }
        if (tree->isExpanded(index)) {
            if (QModelIndex inner = find_row(tree, index, text); inner.isValid()) {
                return inner;
            }
        }
    }
    return {};
}

}  // namespace

QModelIndex WindowTest::row_index(const std::string& row) const {
    if (tree()->model() == nullptr) {
        return {};
    }
    return find_row(tree(), tree()->rootIndex(), QString::fromStdString(row));
}

void WindowTest::double_click_row(const std::string& row, bool wait_for_load) {
    // A file written into a folder the tree has listed shows once the model sees it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row_index(row).isValid(); }, 10000));
    // Looked up afresh after the wait, since a model index is only good until the model changes.
    const QModelIndex index = row_index(row);
    ASSERT_TRUE(index.isValid()) << "no row " << row;
    // The row must be scrolled into view before its rectangle is taken, or the click could land
    // outside the viewport.
    tree()->scrollTo(index);
    QPoint where = tree()->visualRect(index).center();
    // As a mouse gives it: a click, then the second press as a double click.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    // Needed before the wait below: with no file loading yet, wait_for_loads would find nothing to
    // wait for and return at once.
    QCoreApplication::processEvents();  // the window loads the file once the click is handled
    if (wait_for_load) {
        wait_for_loads();
    }
}

void WindowTest::wait_for_loads() {
    // Collects the files again at each poll, because tabs can come and go while events run. No
    // files at all counts as nothing loading.
    const auto loading = [this] {
        const QList<OpenFile*> files = root->findChildren<OpenFile*>();
        return std::any_of(files.begin(), files.end(),
                           [](const OpenFile* file) { return file->loading_file().has_value(); });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !loading(); }, 60000));
    QCoreApplication::processEvents();  // a refused file's tab goes on the next turn
}

std::vector<std::string> WindowTest::tab_texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < tabs()->count(); ++i) {
        texts.push_back(tabs()->tabText(i).toStdString());
    }
    return texts;
}

std::filesystem::path WindowTest::open_two_file_project() {
    auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "alpha\n");
    orva::test::write_file(project / "b.txt", "beta\n");
    open_project(project);
    return project;
}

std::filesystem::path WindowTest::load_new_file(const std::string& name, std::string_view bytes) {
    auto project = dir / "project";
    auto file = project / name;
    // Must be read before the file is opened below, after which its tab would be there in any
    // case.
    const std::vector<std::string> before = tab_texts();
    // A tab can show a mark after the name, as in "a.txt ●", so the name followed by a space
    // matches too. The space keeps "a.txt" from matching "a.txt2".
    const bool was_open = std::any_of(before.begin(), before.end(), [&name](const auto& tab) {
        return tab == name || tab.rfind(name + " ", 0) == 0;
    });
    orva::test::write_file(file, bytes);
    open_project(project);
    double_click_row(name);
    if (was_open) {
        // Open from before (a test that loads the same name again): its tab comes to the
        // front with the text it held, so it is closed and the file opened afresh.
        editor()->document()->setModified(false);
        trigger("Close tab");
        double_click_row(name);
    }
    return file;
}

// The text must match exactly. When nothing does, the test is marked as failed but goes on with a
// null pointer, which press checks for.
QPushButton* WindowTest::button(const QString& text) const {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

namespace {

// Both the object name and the widget type must fit. A widget that is not found fails the test,
// and null is returned.
template <typename Widget>
Widget* named(const QMainWindow* root, const char* name) {
    auto* widget = root->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no widget " << name;
    return widget;
}

}  // namespace

QTreeView* WindowTest::tree() const {
    return named<QTreeView>(root.get(), "tree");
}
QTabWidget* WindowTest::tabs() const {
    return named<QTabWidget>(root.get(), "tabs");
}
// Returns the editor of the tab in front at this moment, so a pointer kept from before a tab
// switch refers to the other file.
QPlainTextEdit* WindowTest::editor() const {
    auto* front = qobject_cast<QPlainTextEdit*>(tabs()->currentWidget());
    EXPECT_NE(front, nullptr) << "no editor in front";
    return front;
}
QPlainTextEdit* WindowTest::diff_view() const {
    return named<QPlainTextEdit>(root.get(), "diff_view");
}
QLineEdit* WindowTest::ai_entry() const {
    return named<QLineEdit>(root.get(), "ai_entry");
}
QPlainTextEdit* WindowTest::ai_out() const {
    return named<QPlainTextEdit>(root.get(), "ai_out");
}
QPlainTextEdit* WindowTest::terminal() const {
    return named<QPlainTextEdit>(root.get(), "terminal");
}
QLabel* WindowTest::policy_label() const {
    return named<QLabel>(root.get(), "policy_label");
}

QLabel* WindowTest::file_note() const {
    return named<QLabel>(root.get(), "file_note");
}
QLabel* WindowTest::diff_note() const {
    return named<QLabel>(root.get(), "diff_note");
}

// Compares the text without shortcut marks, so an entry "&Zoom in" followed by a tab and its keys
// is found as "Zoom in".
QAction* WindowTest::action(const QString& action_text) const {
    for (QAction* action : root->findChildren<QAction*>()) {
        // The text before a tab: an entry for keys that the editor takes names them there.
        if (action->text().section('\t', 0, 0).remove('&') == action_text) {
            return action;
        }
    }
    ADD_FAILURE() << "no menu entry " << action_text.toStdString();
    return nullptr;
}

void WindowTest::trigger(const QString& action_text) {
    if (QAction* entry = action(action_text)) {
        entry->trigger();
        QCoreApplication::processEvents();
    }
}

// Returns without waiting for requests, so a test can look at the window while one is running;
// click adds the wait.
void WindowTest::press(const QString& button_text) {
    if (QPushButton* b = button(button_text)) {
        QTest::mouseClick(b, Qt::LeftButton);
    }
}

void WindowTest::click(const QString& button_text) {
    press(button_text);
    EXPECT_TRUE(QTest::qWaitFor([this] { return app->requests_running() == 0; }, 60000))
        << button_text.toStdString() << " is still running";
}

// Edits through a cursor instead of setting the whole text, which would clear the undo history.
// One undo then brings back the text from before.
void WindowTest::edit_editor(const std::string& text) {
    QTextCursor cursor(editor()->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(qstring_of_utf8(text));
}

std::string WindowTest::editor_text() const {
    return text_of(editor());
}

std::string WindowTest::diff_text() const {
    return text_of(diff_view());
}

// Returns copies in the order shown, so dialogs that come later do not change a result already
// taken.
std::vector<ShownDialog> WindowTest::shown_of(const std::string& kind) const {
    std::vector<ShownDialog> of_kind;
    for (const ShownDialog& d : shown) {
        if (d.kind == kind) {
            of_kind.push_back(d);
        }
    }
    return of_kind;
}

}  // namespace quillbox::test
