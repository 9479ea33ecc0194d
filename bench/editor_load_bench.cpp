// Loading files into the editor with a double click on their row (reading the file as text and
// filling the editor), against handing the same text, already in memory, straight to the
// editor's text widget, and to a bare text widget without line numbers or colours that wraps
// as the editor does. Each load is timed until the whole text is in and painted.
//
// - A 20 MB C++ source file, coloured as C++. Target: loading within 1.5x of the bare widget.
// - One line of 1 MB and one of 5 MB of minified JavaScript (short tokens, no line break).
//   Target: the window answers again within a second, whether the file is shown or refused.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <map>
#include <memory>
#include <string>

#include "app/ui/text_area.h"
#include "bench/editor_window.h"
#include "orva_core/text_file.h"

namespace {

using quillbox::bench::SOURCE_SIZE;
using quillbox::bench::source_text;
using LoadedWindow = quillbox::bench::EditorWindow;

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
        w.wait_for_load();
        quillbox::bench::until_painted(w.editor, [] { return true; });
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

// Hands the 20 MB file's text, already in memory, to `widget` until it has shown it.
void hand_text_to(benchmark::State& state, QPlainTextEdit* widget,
                  const std::filesystem::path& file) {
    const std::string bytes = orva::text_file::read_text(file);
    widget->setLineWrapMode(quillbox::wraps_quickly(bytes) ? QPlainTextEdit::WidgetWidth
                                                           : QPlainTextEdit::NoWrap);
    const QString text = quillbox::qstring_of_utf8(bytes);
    for (auto _ : state) {
        widget->setPlainText(text);
        quillbox::bench::until_painted(widget, [] { return true; });
        state.PauseTiming();
        widget->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SOURCE_SIZE));
}

void BM_text_widget_alone(benchmark::State& state) {
    LoadedWindow& w = source_window();
    hand_text_to(state, w.editor, w.file);
}
BENCHMARK(BM_text_widget_alone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// A text widget with nothing of the editor's own: no line numbers, no current line, no colours.
void BM_bare_widget(benchmark::State& state) {
    LoadedWindow& w = source_window();
    quillbox::bench::BareWidget bare(w.editor, orva::text_file::read_text(w.file));
    hand_text_to(state, bare.widget.get(), w.file);
}
BENCHMARK(BM_bare_widget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

template <std::size_t megabytes>
std::string one_long_line() {
    return quillbox::bench::minified_javascript(megabytes * 1'000'000);
}

// The double click until the window has painted what it shows (the text, or the empty editor
// of a refused file); the label says whether the file was shown or refused.
template <std::size_t megabytes>
void BM_load_long_line(benchmark::State& state) {
    LoadedWindow& w =
        window("minified_" + std::to_string(megabytes) + "mb.js", one_long_line<megabytes>);
    for (auto _ : state) {
        w.refusal.clear();
        w.double_click_row();
        w.wait_for_load();
        quillbox::bench::until_painted(w.editor, [] { return true; });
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
    return quillbox::bench::run_window_benchmarks(argc, argv, [] { windows.clear(); });
}
