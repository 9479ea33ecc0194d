// Typing on long lines, each key timed until the window has painted it (median and worst of
// 200 keys), in a `.js` file, which the editor colours, beside the same line in a `.txt` file:
//
// - a line of 1 MB (minified code): shown read-only, so a key is refused; what is timed is
//   what the refused key still costs (the cursor's line, the brackets, the paint).
// - a line of 20,000 characters, the longest that the editor lets be typed in.
//
// Target: under 16 ms at the median and 50 ms at worst, the `.js` as fast as the `.txt`.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/load_limits.h"
#include "bench/editor_window.h"

namespace {

using quillbox::bench::EditorWindow;

std::map<std::string, std::unique_ptr<EditorWindow>> windows;

// Minified code: short words and punctuation, no line break.
std::string minified(std::size_t length) {
    std::string line;
    line.reserve(length + 40);
    for (int i = 0; line.size() < length; ++i) {
        line += "var a" + std::to_string(i) + "={b:\"c\",d:[1,2]};";
    }
    line.resize(length);
    return line;
}

EditorWindow& loaded(const std::string& name, std::size_t length) {
    auto& w = windows[name];
    if (!w) {
        w = std::make_unique<EditorWindow>(name, minified(length));
        w->double_click_row();
        w->wait_for_load();
    }
    return *w;
}

void type_on_the_line(benchmark::State& state, const std::string& name, std::size_t length) {
    EditorWindow& w = loaded(name, length);
    if (w.app->current_file() != w.file) {
        state.SkipWithError(("not loaded: " + w.refusal).c_str());
        return;
    }
    QPlainTextEdit* area = w.editor;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        QTextCursor cursor(area->document());
        cursor.setPosition(static_cast<int>(length / 2));
        area->setTextCursor(cursor);
        area->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < 200; ++i) {
            const auto start = std::chrono::steady_clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(area, &press);
            QApplication::processEvents();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        state.PauseTiming();
        while (area->document()->isUndoAvailable()) {
            area->document()->undo();
        }
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
    state.SetLabel(area->isReadOnly() ? "read-only" : "typed");
}

void BM_type_on_1mb_line_js(benchmark::State& state) {
    type_on_the_line(state, "minified.js", 1'000'000);
}
void BM_type_on_1mb_line_txt(benchmark::State& state) {
    type_on_the_line(state, "minified.txt", 1'000'000);
}
void BM_type_on_longest_editable_line_js(benchmark::State& state) {
    type_on_the_line(state, "edge.js", quillbox::EDITABLE_LINE_LIMIT);
}
void BM_type_on_longest_editable_line_txt(benchmark::State& state) {
    type_on_the_line(state, "edge.txt", quillbox::EDITABLE_LINE_LIMIT);
}
BENCHMARK(BM_type_on_1mb_line_js)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_type_on_1mb_line_txt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_type_on_longest_editable_line_js)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_type_on_longest_editable_line_txt)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return quillbox::bench::run_window_benchmarks(argc, argv, [] { windows.clear(); });
}
