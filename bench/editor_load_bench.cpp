// Loading a 20 MB source file into the editor (a double click on its row: reading the file
// as text and filling the editor) against handing the same text, already in memory, straight
// to the editor's text widget. Target: loading within 1.5x of the widget alone.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/ui/quillbox_app.h"
#include "app/ui/text_area.h"
#include "orva_client_sdk/core/text_file.h"

namespace {

constexpr std::size_t FILE_SIZE = 20'000'000;

std::string source_text() {
    std::string text;
    text.reserve(FILE_SIZE + 200);
    for (int i = 0; text.size() < FILE_SIZE; ++i) {
        text += "    auto r\xc3\xa9sultat_" + std::to_string(i) + " = compute(alpha, beta + " +
                std::to_string(i % 97) + ");  // step " + std::to_string(i % 13) + "\n";
        if (i % 40 == 0)
            text += "\n";
    }
    return text;
}

// One window with a project holding the file, its row selected.
struct LoadedWindow {
    std::filesystem::path folder;
    std::filesystem::path file;
    std::unique_ptr<QMainWindow> root;
    std::unique_ptr<quillbox::QuillboxApp> app;
    QListWidget* tree = nullptr;
    QPlainTextEdit* editor = nullptr;

    LoadedWindow() {
        folder = std::filesystem::temp_directory_path() / "editor_load_bench";
        std::filesystem::create_directories(folder);
        file = folder / "big_source.cpp";
        orva::text_file::write_bytes(file, source_text());
        root = std::make_unique<QMainWindow>();
        quillbox::Dialogs dialogs;
        dialogs.choose_folder = [this] { return std::optional(folder); };
        dialogs.error = [](const QString&, const QString& text) {
            throw std::runtime_error(text.toStdString());
        };
        app = std::make_unique<quillbox::QuillboxApp>(root.get(), dialogs);
        root->show();
        QApplication::processEvents();
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            if (b->text() == "Open project")
                b->click();
        }
        tree = root->findChild<QListWidget*>("tree");
        editor = root->findChild<QPlainTextEdit*>("editor");
        tree->setCurrentRow(0);
    }
    ~LoadedWindow() { std::filesystem::remove_all(folder); }

    void double_click_row() {
        QListWidgetItem* item = tree->item(0);
        QPointF at = tree->visualItemRect(item).center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &click);
        QApplication::processEvents();
    }
};

// Made on first use and removed before the application object goes away.
std::unique_ptr<LoadedWindow> shared_window;

LoadedWindow& window() {
    if (!shared_window)
        shared_window = std::make_unique<LoadedWindow>();
    return *shared_window;
}

void BM_load_into_editor(benchmark::State& state) {
    LoadedWindow& w = window();
    for (auto _ : state) {
        w.double_click_row();
        if (w.app->current_file() != w.file) {
            state.SkipWithError("the file did not load");
            break;
        }
        state.PauseTiming();
        w.editor->clear();
        w.editor->document()->setModified(false);  // nothing to ask about on the next load
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_SIZE));
}
BENCHMARK(BM_load_into_editor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_text_widget_alone(benchmark::State& state) {
    LoadedWindow& w = window();
    const QString text = quillbox::qstring_of_utf8(orva::text_file::read_text(w.file));
    for (auto _ : state) {
        w.editor->setPlainText(text);
        QApplication::processEvents();
        state.PauseTiming();
        w.editor->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_SIZE));
}
BENCHMARK(BM_text_widget_alone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared_window.reset();
    return 0;
}
