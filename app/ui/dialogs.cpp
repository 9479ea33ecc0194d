/*
 * Fills each empty slot of a Dialogs value with a function that opens the matching Qt dialog, and
 * leaves the slots the caller has set as they are. The functions block until the user answers and
 * turn Qt's result into the program's own choice types. They hold `parent` as a plain pointer, so
 * it must outlive the returned value unless it is null.
 */
#include "app/ui/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "orva_core/path_forms.h"

namespace quillbox {

Dialogs with_standard_dialogs(Dialogs dialogs, QWidget* parent) {
    if (!dialogs.information) {
        dialogs.information = [parent](const QString& title, const QString& text) {
            QMessageBox::information(parent, title, text);
        };
    }
    if (!dialogs.warning) {
        dialogs.warning = [parent](const QString& title, const QString& text) {
            QMessageBox::warning(parent, title, text);
        };
    }
    if (!dialogs.error) {
        dialogs.error = [parent](const QString& title, const QString& text) {
            QMessageBox::critical(parent, title, text);
        };
    }
    if (!dialogs.ask_yes_no) {
        dialogs.ask_yes_no = [parent](const QString& title, const QString& text) {
            // Only a click on Yes gives true; closing the box counts as No.
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes;
        };
    }
    if (!dialogs.ask_save_discard_cancel) {
        dialogs.ask_save_discard_cancel = [parent](const QString& title, const QString& text) {
            auto answer = QMessageBox::question(
                parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                QMessageBox::Save);
            if (answer == QMessageBox::Save) {
                return SaveChoice::save;
            }
            // Whatever is neither Save nor Discard becomes cancel, so closing the box loses no
            // text.
            return answer == QMessageBox::Discard ? SaveChoice::discard : SaveChoice::cancel;
        };
    }
    if (!dialogs.ask_reload_or_keep) {
        dialogs.ask_reload_or_keep = [parent](const QString& title, const QString& text) {
            QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
            QPushButton* reload =
                box.addButton(QObject::tr("Reload"), QMessageBox::DestructiveRole);
            // The default button and the one with the reject role are the same, so both Enter and
            // Escape keep the text; reloading takes a deliberate choice.
            box.setDefaultButton(
                box.addButton(QObject::tr("Keep my text"), QMessageBox::RejectRole));
            box.exec();
            return box.clickedButton() == reload ? ReloadChoice::reload : ReloadChoice::keep;
        };
    }
    if (!dialogs.ask_restore_or_discard) {
        dialogs.ask_restore_or_discard = [parent](const QString& title, const QString& text) {
            QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
            QPushButton* restore = box.addButton(QObject::tr("Restore"), QMessageBox::AcceptRole);
            QPushButton* discard =
                box.addButton(QObject::tr("Discard"), QMessageBox::DestructiveRole);
            box.setDefaultButton(restore);
            box.exec();
            // With buttons of one's own, the value exec() returns has no fixed meaning, so the
            // clicked button is compared by pointer.
            if (box.clickedButton() == restore) {
                return RestoreChoice::restore;
            }
            return box.clickedButton() == discard ? RestoreChoice::discard : RestoreChoice::later;
        };
    }
    if (!dialogs.ask_number) {
        dialogs.ask_number = [parent](const QString& title, const QString& text, int value, int low,
                                      int high) -> std::optional<int> {
            bool ok = false;
            // On Cancel getInt gives back `value` itself: with a start of 12, only `ok` tells a
            // cancelled box from an accepted 12.
            const int chosen = QInputDialog::getInt(parent, title, text, value, low, high, 1, &ok);
            return ok ? std::optional<int>(chosen) : std::nullopt;
        };
    }
    if (!dialogs.choose_folder) {
        dialogs.choose_folder = [parent]() -> std::optional<std::filesystem::path> {
            QString folder = QFileDialog::getExistingDirectory(parent);
            // Qt reports a cancelled choice as an empty string, which becomes no value here rather
            // than an empty path.
            if (folder.isEmpty()) {
                return std::nullopt;
            }
            // toStdString() gives UTF-8, while a path built straight from a narrow string would be
            // read in the local code page on Windows, hence the explicit conversion.
            return orva::paths::from_utf8(QDir::toNativeSeparators(folder).toStdString());
        };
    }
    return dialogs;
}

}  // namespace quillbox
