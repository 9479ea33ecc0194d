#pragma once

// The editor's window with a project holding one file, for the editor's benchmarks: the file
// is loaded by a double click on its row, as a user loads it.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/load_limits.h"
#include "app/ui/open_file.h"
#include "app/ui/quillbox_app.h"
#include "app/ui/recovery_keeper.h"
#include "app/ui/sliced_copy.h"
#include "app/ui/sliced_load.h"
#include "orva_core/text_file.h"

namespace quillbox::bench {

inline constexpr std::size_t SOURCE_SIZE = 20'000'000;

// About 20 MB of C++-like source, non-ASCII letters included, with blank lines now and then.
inline std::string source_text() {
    std::string text;
    text.reserve(SOURCE_SIZE + 200);
    for (int i = 0; text.size() < SOURCE_SIZE; ++i) {
        text += "    auto r\xc3\xa9sultat_" + std::to_string(i) + " = compute(alpha, beta + " +
                std::to_string(i % 97) + ");  // step " + std::to_string(i % 13) + "\n";
        if (i % 40 == 0)
            text += "\n";
    }
    return text;
}

// Minified JavaScript of `length` bytes without a line break: short names, operators, strings,
// numbers and brackets, the many short tokens that colouring a line has to walk through.
inline std::string minified_javascript(std::size_t length) {
    static constexpr std::string_view pieces[] = {
        "var a%={b:\"c%\",d:[1,2,3]};",    "function f%(e,t){return e+t*%}",
        "if(n%<0x1f){n%++}else{n%-=2}",    "for(var i=0;i<%;i++)s+=i;",
        "window.q%=new Map([[\"k\",%]]);", "x%=y?z%:'w';",
    };
    std::string line;
    line.reserve(length + 80);
    for (std::size_t i = 0; line.size() < length; ++i) {
        const std::string number = std::to_string(i);
        for (char c : pieces[i % std::size(pieces)]) {
            if (c == '%') {
                line += number;
            } else {
                line += c;
            }
        }
    }
    line.resize(length);
    return line;
}

// Counts the paints of a widget, so that a clock can stop once what it timed is on screen.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Turns the event loop until `done`, then until `area` has painted its text: what a load is
// timed to on both sides of a comparison.
inline void until_painted(QPlainTextEdit* area, const std::function<bool()>& done) {
    while (!done()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    PaintCounter counter(area->viewport());
    area->viewport()->update();
    while (counter.paints == 0) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

struct EditorWindow {
    std::filesystem::path base;    // holds the project and the SDK's configuration directory
    std::filesystem::path folder;  // the project
    std::filesystem::path file;
    std::string refusal;  // the error box's text after a refused load
    std::unique_ptr<QMainWindow> root;
    std::unique_ptr<QuillboxApp> app;
    QTreeView* tree = nullptr;
    QModelIndex row;  // the file's
    QTabWidget* tabs = nullptr;
    QPlainTextEdit* editor = nullptr;  // the tab in front's

    EditorWindow(const std::string& name, const std::string& text) {
        base =
            std::filesystem::temp_directory_path() /
            ("quillbox_bench_" + std::to_string(QCoreApplication::applicationPid()) + "_" + name);
        folder = base / "project";
        std::filesystem::create_directories(folder);
        // The window registers the project in the shared database: a scratch one, never the
        // user's.
        qputenv("APPDATA", QByteArray::fromStdString((base / "appdata").string()));
        file = folder / name;
        orva::text_file::write_bytes(file, text);
        root = std::make_unique<QMainWindow>();
        Dialogs dialogs;
        dialogs.choose_folder = [this] { return std::optional(folder); };
        dialogs.error = [this](const QString&, const QString& message) {
            refusal = message.toStdString();
        };
        // The configuration directory is found once per process, so the program's windows
        // share it: text that one window's recovery keeper kept would be offered to the next
        // in a modal question that stops the run.
        dialogs.ask_restore_or_discard = [](const QString&, const QString&) {
            return RestoreChoice::discard;
        };
        app = std::make_unique<QuillboxApp>(root.get(), dialogs);
        root->show();
        QApplication::processEvents();
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            if (b->text() == "Open project")
                b->click();
        }
        // The project is registered in the background, then its tree is listed.
        while (app->requests_running() > 0 || app->listing())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        tree = root->findChild<QTreeView*>("tree");
        tabs = root->findChild<QTabWidget*>("tabs");
        editor = qobject_cast<QPlainTextEdit*>(tabs->currentWidget());
        // Opening the project lays out its vault's folder, listed before the file.
        const QAbstractItemModel* rows = tree->model();
        for (int i = 0; i < rows->rowCount(tree->rootIndex()); ++i) {
            if (rows->index(i, 0, tree->rootIndex()).data().toString() ==
                QString::fromStdString(name))
                row = rows->index(i, 0, tree->rootIndex());
        }
        tree->setCurrentIndex(row);
    }
    ~EditorWindow() { std::filesystem::remove_all(base); }

    // Loads the file into a tab of its own; the editor is then its editor.
    void double_click_row() {
        // As a mouse gives it: press, release, then the second press as a double click.
        QPointF at = tree->visualRect(row).center();
        const QPointF global = tree->viewport()->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent click(type, at, global, Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &click);
        }
        QApplication::processEvents();
        editor = qobject_cast<QPlainTextEdit*>(tabs->currentWidget());
    }

    // Turns the event loop until the double-clicked file's whole text is in, or the file was
    // refused: a large file is read on a worker thread while its tab shows no text, then laid
    // in a slice at a time. The editor is then the tab in front's.
    void wait_for_load() {
        while (loading()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        QApplication::processEvents();  // a refused file's tab goes on the next turn
        editor = qobject_cast<QPlainTextEdit*>(tabs->currentWidget());
        while (SlicedLoad::running_in(editor) != nullptr) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }

    // Whether a tab's file is still being read on the worker thread.
    bool loading() const {
        const QList<OpenFile*> files = root->findChildren<OpenFile*>();
        return std::any_of(files.begin(), files.end(),
                           [](const OpenFile* open) { return open->loading_file().has_value(); });
    }

    // Turns the event loop until the unsaved text of every tab is kept or forgotten and
    // nothing more is due, so that no write of a recovery keeper falls inside a measured round.
    void settle_recovery() {
        while (recovery_busy()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }

    // Whether a keep is due, a copy for it is being taken or a write runs, in any tab. Each
    // tab's open file lives under its editor, in the window's widgets.
    bool recovery_busy() const {
        for (const QObject* owner :
             {static_cast<const QObject*>(root.get()), static_cast<const QObject*>(app.get())}) {
            for (const RecoveryKeeper* keeper : owner->findChildren<RecoveryKeeper*>()) {
                if (keeper->busy()) {
                    return true;
                }
            }
            for (const SlicedCopy* copy : owner->findChildren<SlicedCopy*>()) {
                if (copy->running()) {
                    return true;
                }
            }
        }
        return false;
    }

    // Closes the file's tab, so that the next load opens it afresh.
    void empty_editor() {
        editor->document()->setModified(false);  // nothing to ask about on closing
        for (QAction* action : root->findChildren<QAction*>()) {
            if (action->text() == "&Close tab")
                action->trigger();
        }
        QApplication::processEvents();
        editor = qobject_cast<QPlainTextEdit*>(tabs->currentWidget());
    }
};

// A bare text widget of the editor's size on a window of its own: what the editor's
// benchmarks stand against. It wraps `text` as the editor would, so that both lay out the
// same lines.
struct BareWidget {
    std::unique_ptr<QPlainTextEdit> widget = std::make_unique<QPlainTextEdit>();

    BareWidget(const QPlainTextEdit* like, std::string_view text) {
        widget->setLineWrapMode(quillbox::wraps_quickly(text) ? QPlainTextEdit::WidgetWidth
                                                              : QPlainTextEdit::NoWrap);
        widget->setFont(like->font());
        widget->resize(like->size());
        widget->show();
        QApplication::processEvents();
    }
};

// Runs the program's benchmarks on the offscreen platform (unless another is named), then
// `before_exit`, which removes the windows while the application object still exists.
inline int run_window_benchmarks(int argc, char** argv, const std::function<void()>& before_exit) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    before_exit();
    return 0;
}

}  // namespace quillbox::bench
