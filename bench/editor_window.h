#pragma once

// The editor's window with a project holding one file, for the editor's benchmarks: the file
// is loaded by a double click on its row, as a user loads it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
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
    QListWidget* tree = nullptr;
    QListWidgetItem* row = nullptr;  // the file's
    QPlainTextEdit* editor = nullptr;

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
        while (app->requests_running() > 0)  // the project is registered in the background
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        tree = root->findChild<QListWidget*>("tree");
        editor = root->findChild<QPlainTextEdit*>("editor");
        // Opening the project lays out its vault's folder, listed before the file.
        row = tree->findItems(QString::fromStdString(name), Qt::MatchExactly).value(0);
        tree->setCurrentItem(row);
    }
    ~EditorWindow() { std::filesystem::remove_all(base); }

    void double_click_row() {
        QListWidgetItem* item = row;
        QPointF at = tree->visualItemRect(item).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &click);
        QApplication::processEvents();
    }

    void empty_editor() {
        editor->clear();
        editor->document()->setModified(false);  // nothing to ask about on the next load
        QApplication::processEvents();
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
