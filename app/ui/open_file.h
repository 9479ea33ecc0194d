#pragma once

// One file open in the editor: its text area, the document it was loaded into, what its file
// held on disk, the watch on that file and the keeper of its unsaved text. It owns the rules
// for loading, saving, reloading after a change on disk and restoring kept text, and says by
// signals what changed, so that no window has to put its state back together by hand.

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/disk_baseline.h"
#include "app/core/document.h"
#include "app/core/recovery_store.h"
#include "app/ui/dialogs.h"
#include "app/ui/window_timers.h"

namespace quillbox {

class CodeEditor;
class FileWatch;
class RecoveryKeeper;
class SlicedCopy;

class OpenFile : public QObject {
    Q_OBJECT

public:
    // Works on `editor`, which it does not own; keeps unsaved text in `recovery_folder`.
    // Questions and messages go through `dialogs`; the file watch and the recovery wait as
    // `timers` say.
    OpenFile(CodeEditor* editor, const Dialogs& dialogs, std::filesystem::path recovery_folder,
             const WindowTimers& timers, QObject* parent);
    ~OpenFile() override;

    CodeEditor* editor() const { return editor_; }
    // The file loaded into the editor, or none: before the first load and after a refused one.
    const std::optional<std::filesystem::path>& file() const { return document_.current_file(); }
    const Document& document() const { return document_; }
    const RecoveryStore& recovery_store() const;
    // The editor's text as UTF-8.
    std::string text() const;

    // Loads `file` into the editor. A file that cannot be opened (binary, too large,
    // unreadable) is reported in an error box and leaves the editor empty with no file; false
    // then. A file of BACKGROUND_LOAD_BYTES or more is read, decoded and checked on a worker
    // thread: the call returns true at once, the editor stays empty and read-only meanwhile
    // and file() is none (nothing to save), and load_ended() says how it went.
    bool load(const std::filesystem::path& file);
    static constexpr std::uintmax_t BACKGROUND_LOAD_BYTES = 2'000'000;
    // The file being loaded on the worker thread, or none.
    const std::optional<std::filesystem::path>& loading_file() const { return loading_; }
    // Runs `then` once the editor holds the whole text: at once, or after a load on the worker
    // and its slices. Never, when another text replaces it first.
    void when_whole(std::function<void()> then);
    // Offers the unsaved text kept for the file, when there is some: what follows a load once
    // the file is in view.
    void offer_kept_text();

    // True when the editor's text is not what the file holds: edited since the last load or
    // save, kept over another program's change, or of a file that has gone from the disk.
    bool has_unsaved_edits() const;

    // Asks "Save changes to NAME?" when there are unsaved edits; true when the caller may go
    // on (saved, discarded, or nothing to ask about).
    bool settle_unsaved_edits();

    // Writes the editor's text to the file, asking first when another program changed the
    // file unasked or when the save would change bytes the editor cannot hold; true when it
    // was written. Errors are shown in an error box.
    bool save();

    // Offers the unsaved text kept for `kept`'s file; true when it was restored into the
    // editor, which then holds that file.
    bool offer_recovery(const RecoveredText& kept);

    // Says in a warning for each damaged file of kept text where it was set aside.
    void report_set_aside(const std::vector<SetAside>& damaged);

    // The text is left behind (saved, discarded or unchanged): what was kept for it goes.
    void forget_recovery();

    // What the editor says above the text: what happened on disk, whether unsaved text can be
    // kept, and what a save would change.
    QString note() const;

signals:
    // The note above the text changed.
    void note_changed(const QString& note);
    // The editor's text was replaced by another file's or by the file as it is on disk now: a
    // preview of the earlier text no longer applies.
    void text_replaced();
    // Kept text was restored into the editor as unsaved text.
    void restored();
    // The file, or whether its text is unsaved, may have changed.
    void state_changed();
    // The text was written to the file.
    void saved();
    // A load on the worker thread ended: the text is going in, or the file was refused (the
    // error box said why).
    void load_ended(bool loaded);

private:
    struct Loaded;
    void load_in_background(const std::filesystem::path& file);
    void show_loaded(Loaded& loaded);
    // Watches the file from the baseline recorded now, or from `recorded`.
    void start_watch();
    void start_watch(DiskBaseline recorded);
    void on_disk_touched();
    bool take_disk_change(bool before_save);
    bool settle_disk_change_before_save();
    bool unsaved_since_load() const;
    void keep_for_recovery();
    void hand_copy_to_keeper(const QString& text);
    bool restore(const RecoveredText& kept, bool exists);
    void set_disk_note(std::string note);

    CodeEditor* editor_;
    Dialogs dialogs_;
    Document document_;
    DiskBaseline disk_;
    FileWatch* watch_;
    RecoveryKeeper* recovery_;
    // The copy of the text for the keeper, and the file it is taken for.
    SlicedCopy* copy_;
    std::optional<std::filesystem::path> copying_for_;
    // The user chose to keep the editor's text over a change on disk (or a restored text of a
    // file that has gone): unsaved even when it equals the text last loaded.
    bool kept_over_disk_ = false;
    // The file has gone from the disk; its text is unsaved, but a file that comes back with
    // the same text as the editor's needs no question.
    bool missing_on_disk_ = false;
    bool asking_about_disk_ = false;
    std::string disk_note_;
    std::string recovery_note_;
    std::optional<std::filesystem::path> loading_;
    // Counts the loads, so that a load's result on the worker knows whether it still applies.
    unsigned load_generation_ = 0;
};

}  // namespace quillbox
