#pragma once

// A real editor window on the offscreen platform, with its dialogs answered by the test.

#include <gtest/gtest.h>
#include <QMainWindow>
#include <QModelIndex>
#include <QString>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/quillbox_app.h"
#include "orva_core/path_forms.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

class QAction;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeView;
class QPlainTextEdit;
class QPushButton;

namespace quillbox::test {

// `text` with each LF as the platform writes it in a text file.
std::string with_platform_ends(std::string_view text);

struct ShownDialog {
    // "information", "warning", "error", "yes_no", "save_discard_cancel", "reload_or_keep",
    // "restore_or_discard"
    std::string kind;
    QString title;
    QString text;
};

class WindowTest : public ::testing::Test {
protected:
    // Starts the window.
    void SetUp() override;
    void TearDown() override;
    // A window as the program builds it at its start, shown and with its events handled.
    void start_window();

    // The hooks that record every dialog and give the answers queued below.
    Dialogs recording_dialogs();

    // Chooses `folder` in the folder chooser through the "Open project" button, and waits
    // until its tree is listed.
    void open_project(const std::filesystem::path& folder);
    // Lets the window work until the project tree's first level is listed.
    void wait_for_listing();
    // The texts of the project tree's first level.
    std::vector<std::string> rows() const;
    // The row with exactly this text among the rows in view (open folders' rows included).
    QModelIndex row_index(const std::string& row) const;
    // Double-clicks the row with exactly this text with the left mouse button; then, unless
    // told not to, waits for a load in the background to end (wait_for_loads).
    void double_click_row(const std::string& row, bool wait_for_load = true);
    // Waits until no tab is loading a file in the background, and a refused file's tab has
    // gone.
    void wait_for_loads();
    // The tabs' texts, in order, and the file of the tab in front.
    std::vector<std::string> tab_texts() const;
    // Opens the folder "project", with a.txt ("alpha\n") and b.txt ("beta\n") added to
    // whatever it holds already; returns its path.
    std::filesystem::path open_two_file_project();
    // Writes `bytes` to `name` in a fresh project, opens it and loads the file.
    std::filesystem::path load_new_file(const std::string& name, std::string_view bytes);
    // Clicks the button, then lets the window work until any request it started has ended.
    void click(const QString& button_text);
    // Chooses the menu bar's entry with this text (without its mnemonic's "&").
    void trigger(const QString& action_text);
    // The menu bar's entry with this text (without its mnemonic's "&"), or null.
    QAction* action(const QString& action_text) const;
    // Clicks the button and returns at once.
    void press(const QString& button_text);
    QPushButton* button(const QString& text) const;
    // The window's widgets, found by the object names that its style sheet matches.
    QTreeView* tree() const;
    QTabWidget* tabs() const;
    // The editor of the tab in front.
    QPlainTextEdit* editor() const;
    QPlainTextEdit* diff_view() const;
    QLineEdit* ai_entry() const;
    QPlainTextEdit* ai_out() const;
    QPlainTextEdit* terminal() const;
    QLabel* policy_label() const;
    QLabel* file_note() const;
    QLabel* diff_note() const;
    // Replaces the editor's text as a user's edit would (undoable, marks the text changed).
    void edit_editor(const std::string& text);
    std::string editor_text() const;
    std::string diff_text() const;
    std::vector<ShownDialog> shown_of(const std::string& kind) const;

    orva::test::TempDir dir;
    // The SDK's state in a folder of the test's own (the ORVA folder of a process whose
    // %APPDATA% this is), and no Local Bridge to reach.
    std::filesystem::path appdata_dir = dir / "appdata";
    orva::test::EnvGuard bridge_url{"ORVA_LOCAL_BRIDGE_URL", "http://127.0.0.1:1"};
    // The paths the window's facade is built on: its ORVA folder in appdata_dir.
    orva::Paths sdk_paths() const { return orva::paths_in(appdata_dir / "ORVA"); }
    // The window's timers; a test may shorten them before SetUp.
    WindowTimers timers;
    std::vector<ShownDialog> shown;
    std::optional<std::filesystem::path> folder_answer;
    std::deque<SaveChoice> save_answers;
    std::deque<bool> yes_no_answers;  // "no" once they run out
    std::deque<ReloadChoice> reload_answers;
    std::deque<RestoreChoice> restore_answers;
    std::deque<std::optional<int>> number_answers;  // cancel once they run out
    std::unique_ptr<QMainWindow> root;
    std::unique_ptr<QuillboxApp> app;
};

}  // namespace quillbox::test
