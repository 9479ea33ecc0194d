#pragma once

// The window's dialogs behind one seam of hooks, so that a test can answer them and read what
// was shown.

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace quillbox {

// The title of the window's own messages and questions.
inline const QString MESSAGE_TITLE = QStringLiteral("Quillbox");

enum class SaveChoice { save, discard, cancel };
// What to do with the editor's unsaved text when another program changed the file.
enum class ReloadChoice { reload, keep };
// What to do with unsaved text kept from a session that ended without saving it; `later`
// (the question closed unanswered) leaves it kept.
enum class RestoreChoice { restore, discard, later };

struct Dialogs {
    using Message = std::function<void(const QString& title, const QString& text)>;

    Message information;
    Message warning;
    Message error;
    std::function<bool(const QString& title, const QString& text)> ask_yes_no;
    std::function<SaveChoice(const QString& title, const QString& text)> ask_save_discard_cancel;
    std::function<ReloadChoice(const QString& title, const QString& text)> ask_reload_or_keep;
    std::function<RestoreChoice(const QString& title, const QString& text)> ask_restore_or_discard;
    // A whole number from `low` to `high`, offered at `value`; std::nullopt on cancel.
    std::function<std::optional<int>(const QString& title, const QString& text, int value, int low,
                                     int high)>
        ask_number;
    // The folder the user chose in the system's folder chooser; std::nullopt on cancel.
    std::function<std::optional<std::filesystem::path>()> choose_folder;
};

// `dialogs` with every hook that is not set answered by the standard dialog, shown over
// `parent`.
Dialogs with_standard_dialogs(Dialogs dialogs, QWidget* parent);

}  // namespace quillbox
