/*
 * Manages the editor tabs, each page being an editor that owns its OpenFile as a direct child, so
 * the open files are read from the tab widget itself. Opening finds the file's tab, reuses an
 * empty one in front or adds one, and a large file's load may end after the call has returned.
 * Closing settles unsaved edits first, then forgets the kept text, then deletes the tab. At least
 * one tab exists from the constructor on, and other code here relies on that. Signals of the files
 * and editors are passed on to the owner, and one set of view settings applies to all tabs.
 */
#include "app/ui/editor_tabs.h"

#include <QPointer>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <system_error>
#include <utility>

#include "app/core/recovery_store.h"
#include "app/core/window_title.h"
#include "app/ui/code_editor.h"
#include "app/ui/open_file.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

constexpr int EDITOR_ROWS = 24;
const QString NO_FILE_TAB = QStringLiteral("untitled");

QString name_of(const fs::path& file) {
    return QString::fromStdString(orva::paths::utf8(file.filename()));
}

// Gives null for a null page, which is what the tab widget returns for an index it does not have.
// Only direct children are searched, since add_tab() makes the file a child of the editor itself.
OpenFile* file_of(QWidget* page) {
    return page == nullptr ? nullptr
                           : page->findChild<OpenFile*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

EditorTabs::EditorTabs(QTabWidget* tabs, const Dialogs& dialogs, fs::path recovery_folder,
                       const WindowTimers& timers, QColor cursor, QColor gutter, QObject* parent)
    : QObject(parent),
      tabs_(tabs),
      dialogs_(dialogs),
      recovery_folder_(std::move(recovery_folder)),
      timers_(timers),
      cursor_(std::move(cursor)),
      gutter_(std::move(gutter)) {
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { emit front_changed(front()); });
    // The tab's close button goes through close(), so it asks about unsaved edits like any other
    // way of closing.
    connect(tabs_, &QTabWidget::tabCloseRequested, this,
            [this](int index) { close(file_of(tabs_->widget(index))); });
    add_tab();
}

OpenFile* EditorTabs::front() const {
    return file_of(tabs_->currentWidget());
}

QList<OpenFile*> EditorTabs::files() const {
    QList<OpenFile*> all;
    for (int i = 0; i < tabs_->count(); ++i) {
        all.append(file_of(tabs_->widget(i)));
    }
    return all;
}

OpenFile* EditorTabs::find(const fs::path& file) const {
    for (OpenFile* open : files()) {
        // A file still loading counts as open, so asking for it again shows its tab and starts no
        // second load. Paths are compared as they are spelt: /p/a.txt and /p/x/../a.txt would get
        // two tabs.
        if (open->file() == file || open->loading_file() == file) {
            return open;
        }
    }
    return nullptr;
}

OpenFile* EditorTabs::add_tab() {
    auto* editor = new CodeEditor(EDITOR_ROWS, QStringLiteral("editor"), cursor_, gutter_);
    editor->setUndoRedoEnabled(true);
    apply_view(editor);
    connect(editor, &CodeEditor::zoom_changed, this, [this](int steps) {
        // Ends the echo: when one editor zooms from 0 to 2, the others are set to 2 below, and a
        // signal they send in turn finds view_.zoom at 2 already.
        if (steps != view_.zoom) {
            view_.zoom = steps;
            for (OpenFile* open : files()) {
                apply_view(open->editor());
            }
            emit zoom_changed(steps);
        }
    });
    // A child of its editor, so that closing the tab ends both.
    auto* file = new OpenFile(editor, dialogs_, recovery_folder_, timers_, editor);
    connect(file, &OpenFile::state_changed, this, [this, file] {
        label(file);
        emit file_state_changed(file);
        // front_changed therefore means more than a switch of tabs: it also comes when the file in
        // front changes its state.
        if (file == front()) {
            emit front_changed(file);
        }
    });
    connect(file, &OpenFile::note_changed, this, [this, file] { emit note_changed(file); });
    connect(file, &OpenFile::text_replaced, this, [this, file] { emit text_replaced(file); });
    connect(file, &OpenFile::restored, this, [this, file] { emit restored(file); });
    connect(file, &OpenFile::saved, this, [this, file] { emit saved(file); });
    connect(editor, &CodeEditor::find_work_started, this, &EditorTabs::work_started);
    connect(editor, &CodeEditor::find_work_ended, this, &EditorTabs::work_ended);
    tabs_->addTab(editor, NO_FILE_TAB);
    // Must follow addTab(), because label() does nothing for an editor that has no tab yet.
    label(file);
    return file;
}

void EditorTabs::apply_view(CodeEditor* editor) const {
    editor->set_zoom(view_.zoom);
    editor->set_show_white_space(view_.show_white_space);
    editor->set_ruler_column(view_.ruler_column);
}

void EditorTabs::set_view(const ViewSettings& view) {
    // Kept as well as applied, so that tabs added later start with the same view through
    // add_tab().
    view_ = view;
    for (OpenFile* open : files()) {
        apply_view(open->editor());
    }
}

void EditorTabs::label(OpenFile* file) {
    const int index = tabs_->indexOf(file->editor());
    if (index < 0) {
        return;
    }
    // Checked before file(), so that during a load the tab carries the name of the file being
    // loaded, without the unsaved mark.
    if (const std::optional<fs::path>& loading = file->loading_file()) {
        tabs_->setTabText(index, name_of(*loading));
        tabs_->setTabToolTip(index, QString::fromStdString(orva::paths::utf8(*loading)));
        file->editor()->setAccessibleName(QStringLiteral("Editor: ") + name_of(*loading));
        return;
    }
    if (!file->file()) {
        tabs_->setTabText(index, NO_FILE_TAB);
        tabs_->setTabToolTip(index, QString());
        file->editor()->setAccessibleName(QStringLiteral("Editor"));
        return;
    }
    file->editor()->setAccessibleName(QStringLiteral("Editor: ") + name_of(*file->file()));
    tabs_->setTabText(index, name_of(*file->file()) +
                                 (file->has_unsaved_edits()
                                      ? QString::fromUtf8(UNSAVED_MARK.data(), UNSAVED_MARK.size())
                                      : QString()));
    tabs_->setTabToolTip(index, QString::fromStdString(orva::paths::utf8(*file->file())));
}

// The front tab if opening a file in it would lose nothing: it has no file, no load under way and
// no text. A single typed character is enough to make open() add a new tab instead.
OpenFile* EditorTabs::reusable_front() const {
    OpenFile* current = front();
    if (current != nullptr && !current->file() && !current->loading_file() &&
        current->editor()->document()->isEmpty()) {
        return current;
    }
    return nullptr;
}

void EditorTabs::show(OpenFile* file) {
    tabs_->setCurrentWidget(file->editor());
    file->editor()->setFocus();
}

OpenFile* EditorTabs::open(const fs::path& file) {
    if (OpenFile* open = find(file)) {
        show(open);
        return open;
    }
    OpenFile* reused = reusable_front();
    // `reused` is remembered past this line, because a refused load removes a tab that was added
    // here but leaves one that was there before.
    OpenFile* target = reused != nullptr ? reused : add_tab();
    // Loaded before it is shown: a file refused leaves the tab in front and all it shows as
    // they were.
    if (!target->load(file)) {
        if (reused == nullptr) {
            remove_tab(target);
        }
        return nullptr;
    }
    show(target);
    label(target);
    // A reused tab is in front already, so show() causes no currentChanged for it and this signal
    // is what announces its new file.
    emit front_changed(target);
    // load() has accepted the file but its text is still coming in. The opened signal and the
    // question about kept text wait for end_load().
    if (target->loading_file()) {
        // Queued: a refused file's tab goes, which must not happen inside its own signal.
        QPointer<OpenFile> loading(target);
        connect(
            target, &OpenFile::load_ended, this,
            [this, loading, reused](bool loaded) {
                // The tab may have been closed between the signal and this queued call; the
                // pointer is null then.
                if (loading != nullptr) {
                    end_load(loading, loaded, reused != nullptr);
                }
            },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return target;
    }
    emit opened(target);
    // Shown first, so that the question stands over the file it is about.
    target->offer_kept_text();
    return target;
}

void EditorTabs::end_load(OpenFile* file, bool loaded, bool reused) {
    // Relabelled in either case, since a reused tab stays after a refused load and must not go on
    // showing the loading name.
    label(file);
    if (loaded) {
        emit opened(file);
        file->offer_kept_text();
    } else if (!reused) {
        remove_tab(file);
    }
}

void EditorTabs::remove_tab(OpenFile* file) {
    // Copied before the delete below, which ends the file together with its editor; the closed
    // signal still needs the path.
    const std::optional<fs::path> path = file->file();
    QWidget* editor = file->editor();
    if (tabs_->count() == 1) {
        add_tab();  // first, so that some tab is always in front
    }
    // removeTab() only takes the page out of the widget and does not delete it, hence the explicit
    // delete.
    tabs_->removeTab(tabs_->indexOf(editor));
    // At once, not later: the file's keeper finishes what it has queued (a removal of kept
    // text) before the tab has gone.
    delete editor;
    if (path) {
        emit closed(*path);
    }
}

bool EditorTabs::close(OpenFile* file) {
    // The answer comes before anything is forgotten: on a cancel or a failed save, the tab and its
    // kept recovery text must both remain.
    if (file == nullptr || !file->settle_unsaved_edits()) {
        return false;
    }
    // Saved, discarded or never changed: nothing needs keeping any more.
    file->forget_recovery();
    if (!file->file() && !file->loading_file() && tabs_->count() == 1) {
        // The last tab has no file: it stays, emptied.
        file->editor()->clear();
        return true;
    }
    remove_tab(file);
    return true;
}

// Returns whether the tabs may be closed; it closes none itself. With two or more entries each
// must have a file, because the question lists their names. Discard changes nothing here: the
// edits go when the caller removes the tabs.
bool EditorTabs::settle_all(const QList<OpenFile*>& unsaved) {
    if (unsaved.size() == 1) {
        return unsaved.front()->settle_unsaved_edits();
    }
    QStringList names;
    for (OpenFile* file : unsaved) {
        names.append(name_of(*file->file()));
    }
    const QString question =
        QStringLiteral("Save changes to %1 files (%2)?").arg(unsaved.size()).arg(names.join(", "));
    switch (dialogs_.ask_save_discard_cancel(MESSAGE_TITLE, question)) {
        case SaveChoice::save:
            for (OpenFile* file : unsaved) {
                // Stops at the first file that is not saved and brings it to the front. Files
                // saved before it stay saved, and all tabs are still open.
                if (!file->save()) {
                    show(file);
                    return false;
                }
            }
            return true;
        case SaveChoice::discard:
            return true;
        case SaveChoice::cancel:
            return false;
    }
    return false;
}

// All or nothing: every question is settled before the first tab goes, so a cancel leaves all of
// them open.
bool EditorTabs::close_each(const QList<OpenFile*>& files) {
    QList<OpenFile*> unsaved;
    for (OpenFile* file : files) {
        if (file->has_unsaved_edits()) {
            unsaved.append(file);
        }
    }
    if (!unsaved.isEmpty() && !settle_all(unsaved)) {
        return false;
    }
    for (OpenFile* file : files) {
        file->forget_recovery();
        // When the last tab goes, remove_tab() adds an empty one, which is not in `files` and so
        // stays.
        remove_tab(file);
    }
    return true;
}

bool EditorTabs::close_all() {
    return close_each(files());
}

bool EditorTabs::close_outside(const fs::path& folder) {
    QList<OpenFile*> outside;
    for (OpenFile* file : files()) {
        // A tab without a file lies in no folder and stays open.
        if (file->file() && !orva::paths::is_within(*file->file(), folder)) {
            outside.append(file);
        }
    }
    return close_each(outside);
}

void EditorTabs::show_next(int step) {
    const int count = tabs_->count();
    if (count > 1) {
        // The remainder keeps the sign of a negative step, so the count is added before a second
        // one. With 3 tabs, the first in front and a step of -1: -1 % 3 is -1, plus 3 is 2, the
        // last tab.
        show(file_of(tabs_->widget(((tabs_->currentIndex() + step) % count + count) % count)));
    }
}

void EditorTabs::offer_recoveries_at_start() {
    FoundRecoveries found = RecoveryStore(recovery_folder_).find_all();
    front()->report_set_aside(found.damaged);
    for (const RecoveredText& kept : found.texts) {
        OpenFile* open = find(kept.file);
        OpenFile* reused = open == nullptr ? reusable_front() : nullptr;
        // The file's own tab comes first, then an empty one in front, then a new one, so no file
        // gets two tabs.
        OpenFile* target = open != nullptr ? open : (reused != nullptr ? reused : add_tab());
        show(target);
        // Only a tab added for this offer is removed when offer_recovery() returns false; one that
        // was there before stays.
        if (!target->offer_recovery(kept) && open == nullptr && reused == nullptr) {
            remove_tab(target);
        }
    }
}

}  // namespace quillbox
