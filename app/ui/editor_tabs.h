#pragma once

// The files open in the editor, one tab each over the editor's place: opening a file opens it
// beside the others (or shows its tab when it is open already), closing a tab with unsaved
// edits asks first, and closing them all asks once. Without any file there is one empty tab
// to type in.

#include <QColor>
#include <QList>
#include <QObject>
#include <filesystem>

#include "app/core/view_settings.h"
#include "app/ui/dialogs.h"
#include "app/ui/window_timers.h"

class QTabWidget;

namespace quillbox {

class CodeEditor;
class OpenFile;
struct RecoveredText;

class EditorTabs : public QObject {
    Q_OBJECT

public:
    // The tabs of `tabs`; each new editor draws its cursor in `cursor` and its line numbers
    // on `gutter`. Unsaved text is kept in `recovery_folder`; each file's watch and recovery
    // wait as `timers` say.
    EditorTabs(QTabWidget* tabs, const Dialogs& dialogs, std::filesystem::path recovery_folder,
               const WindowTimers& timers, QColor cursor, QColor gutter, QObject* parent);

    // The file in front; never null.
    OpenFile* front() const;
    // Every tab's file, in the order of the tabs.
    QList<OpenFile*> files() const;
    // The tab of `file`, or null.
    OpenFile* find(const std::filesystem::path& file) const;

    // Brings `file` to the front, loading it into a tab of its own first when it is not open.
    // A file that cannot be opened is reported and opens no tab: the others stay as they
    // were. Returns the file's tab, or null. A large file's tab opens at once and is loaded in
    // the background (see OpenFile::load); when it is refused the tab goes again.
    OpenFile* open(const std::filesystem::path& file);
    // Brings `file`'s tab to the front.
    void show(OpenFile* file);
    // Closes `file`'s tab, asking first about unsaved edits; true when it was closed.
    bool close(OpenFile* file);
    // Closes every tab, with one question for all unsaved edits; true when all were closed.
    bool close_all();
    // Closes the tabs of files that do not lie in `folder`, as close_all() does.
    bool close_outside(const std::filesystem::path& folder);
    // The tab `step` places after the front one, going round the ends.
    void show_next(int step);

    // How every tab shows its text (zoom, white space, ruler), now and in tabs opened later.
    void set_view(const ViewSettings& view);
    const ViewSettings& view() const { return view_; }

    // Offers every unsaved text kept when the editor last ended, each restored into a tab of
    // its own; reports those that were damaged.
    void offer_recoveries_at_start();

signals:
    // Another tab came to the front, or the front tab's file, name or unsaved state changed.
    void front_changed(OpenFile* front);
    // A tab's file or unsaved state changed.
    void file_state_changed(OpenFile* file);
    // A file was opened into a tab.
    void opened(OpenFile* file);
    // The tab of `file` was closed.
    void closed(const std::filesystem::path& file);
    // What a tab's file says (OpenFile's own signals, with the file they are about).
    void note_changed(OpenFile* file);
    void text_replaced(OpenFile* file);
    void restored(OpenFile* file);
    void saved(OpenFile* file);
    // The zoom was changed in a tab (Ctrl+wheel, its keys): every tab now shows it.
    void zoom_changed(int steps);
    // A tab's find bar began or ended a long replacement (its busy note).
    void work_started(const QString& what);
    void work_ended(const QString& what);

private:
    OpenFile* add_tab();
    OpenFile* reusable_front() const;
    // A load of a large file into `file` ended: the tab is the file's, or goes when it was
    // opened for it.
    void end_load(OpenFile* file, bool loaded, bool reused);
    void remove_tab(OpenFile* file);
    void label(OpenFile* file);
    void apply_view(CodeEditor* editor) const;
    bool settle_all(const QList<OpenFile*>& unsaved);
    bool close_each(const QList<OpenFile*>& files);

    QTabWidget* tabs_;
    Dialogs dialogs_;
    std::filesystem::path recovery_folder_;
    WindowTimers timers_;
    QColor cursor_;
    QColor gutter_;
    ViewSettings view_;
};

}  // namespace quillbox
