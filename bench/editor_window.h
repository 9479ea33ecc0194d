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
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/quillbox_app.h"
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
// benchmarks stand against.
struct BareWidget {
    std::unique_ptr<QPlainTextEdit> widget = std::make_unique<QPlainTextEdit>();

    explicit BareWidget(const QPlainTextEdit* like) {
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
