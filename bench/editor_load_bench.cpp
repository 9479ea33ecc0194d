// Loading files into the editor with a double click on their row (reading the file as text and
// filling the editor), against handing the same text, already in memory, straight to the
// editor's text widget.
//
// - A 20 MB source file. Target: loading within 1.5x of the widget alone.
// - One line of 1 MB and one of 5 MB without a break opportunity (minified code). Target: the
//   window answers again within a second, whether the file is shown or refused.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/ui/quillbox_app.h"
#include "app/ui/text_area.h"
#include "orva_client_sdk/core/text_file.h"

namespace {

constexpr std::size_t SOURCE_SIZE = 20'000'000;

std::string source_text() {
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

// One window with a project holding one file, its row selected.
struct LoadedWindow {
    std::filesystem::path folder;
    std::filesystem::path file;
    std::string refusal;  // the error box's text after a refused load
    std::unique_ptr<QMainWindow> root;
    std::unique_ptr<quillbox::QuillboxApp> app;
    QListWidget* tree = nullptr;
    QPlainTextEdit* editor = nullptr;

    LoadedWindow(const std::string& name, const std::string& text) {
        folder = std::filesystem::temp_directory_path() / ("editor_load_bench_" + name);
        std::filesystem::create_directories(folder);
        file = folder / name;
        orva::text_file::write_bytes(file, text);
        root = std::make_unique<QMainWindow>();
        quillbox::Dialogs dialogs;
        dialogs.choose_folder = [this] { return std::optional(folder); };
        dialogs.error = [this](const QString&, const QString& text) {
            refusal = text.toStdString();
        };
        app = std::make_unique<quillbox::QuillboxApp>(root.get(), dialogs);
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

    void empty_editor() {
        editor->clear();
        editor->document()->setModified(false);  // nothing to ask about on the next load
        QApplication::processEvents();
    }
};

// Made on first use and removed before the application object goes away.
std::map<std::string, std::unique_ptr<LoadedWindow>> windows;

LoadedWindow& window(const std::string& name, std::string (*text)()) {
    auto& w = windows[name];
    if (!w)
        w = std::make_unique<LoadedWindow>(name, text());
    return *w;
}

LoadedWindow& source_window() {
    return window("big_source.cpp", source_text);
}

void BM_load_into_editor(benchmark::State& state) {
    LoadedWindow& w = source_window();
    for (auto _ : state) {
        w.double_click_row();
        if (w.app->current_file() != w.file) {
            state.SkipWithError("the file did not load");
            break;
        }
        state.PauseTiming();
        w.empty_editor();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SOURCE_SIZE));
}
BENCHMARK(BM_load_into_editor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

void BM_text_widget_alone(benchmark::State& state) {
    LoadedWindow& w = source_window();
    const QString text = quillbox::qstring_of_utf8(orva::text_file::read_text(w.file));
    for (auto _ : state) {
        w.editor->setPlainText(text);
        QApplication::processEvents();
        state.PauseTiming();
        w.editor->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SOURCE_SIZE));
}
BENCHMARK(BM_text_widget_alone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

template <std::size_t megabytes>
std::string one_long_line() {
    return std::string(megabytes * 1'000'000, 'x');
}

// The double click until the window answers again; the label says whether the file was shown
// or refused.
template <std::size_t megabytes>
void BM_load_long_line(benchmark::State& state) {
    LoadedWindow& w =
        window("minified_" + std::to_string(megabytes) + "mb.js", one_long_line<megabytes>);
    for (auto _ : state) {
        w.refusal.clear();
        w.double_click_row();
        state.PauseTiming();
        const bool shown = w.app->current_file() == w.file;
        state.SetLabel(shown ? "shown" : "refused: " + w.refusal);
        w.empty_editor();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_load_long_line<1>)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_load_long_line<5>)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows.clear();
    return 0;
}
