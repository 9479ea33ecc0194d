// The window's worst frame (see frame_meter.h) while the editor works on a 20 MB C++ file:
// loading it with a double click, Replace all of a word on every line, the diff preview after
// it, and Ctrl+A then Delete. Target: no frame over 100 ms. Each case also gives the time until
// the work has ended, and the most processor time the GUI thread spent in one frame (the
// frame less its waits for a processor on a busy machine). Then typing in it with the recovery
// keeper on, which keeps the whole text after five seconds of typing and after the pause that
// follows: target, no key and no frame over 16 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/ui/code_editor.h"
#include "app/ui/find_bar.h"
#include "app/ui/recovery_keeper.h"
#include "app/ui/sliced_load.h"
#include "bench/editor_window.h"
#include "bench/frame_meter.h"

namespace {

using quillbox::bench::EditorWindow;
using quillbox::bench::Frames;
using quillbox::bench::frames_while;
using quillbox::bench::thread_cpu_ms;

std::unique_ptr<EditorWindow> window;

EditorWindow& the_window() {
    if (!window) {
        window = std::make_unique<EditorWindow>("big_source.cpp", quillbox::bench::source_text());
    }
    return *window;
}

quillbox::CodeEditor* code() {
    return static_cast<quillbox::CodeEditor*>(the_window().editor);
}

// Read on a worker, then laid in a slice at a time: loaded once the file is current and its
// last slice is in.
bool loaded() {
    return the_window().app->current_file().has_value() &&
           quillbox::SlicedLoad::running_in(code()) == nullptr;
}

void load_file() {
    the_window().empty_editor();
    the_window().double_click_row();
    while (!loaded()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// The worst of the runs so far, and the run's own.
void add(Frames& worst, const Frames& run) {
    worst.worst_ms = std::max(worst.worst_ms, run.worst_ms);
    worst.worst_cpu_ms = std::max(worst.worst_cpu_ms, run.worst_cpu_ms);
}

void report(benchmark::State& state, const Frames& worst, double total_ms) {
    state.counters["worst_frame_ms"] = worst.worst_ms;
    state.counters["worst_frame_cpu_ms"] = worst.worst_cpu_ms;
    state.counters["until_done_ms"] = total_ms;
}

void BM_load_20mb(benchmark::State& state) {
    EditorWindow& w = the_window();
    Frames worst;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.empty_editor();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        add(worst, frames_while([&] { w.double_click_row(); }, loaded));
        total = std::max(total, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    report(state, worst, total);
}
BENCHMARK(BM_load_20mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QPushButton* replace_all_button() {
    for (QPushButton* b : code()->find_bar()->findChildren<QPushButton*>()) {
        if (b->text() == "Replace all") {
            return b;
        }
    }
    return nullptr;
}

// "compute" stands once on every source line: 300,000 replacements.
void BM_replace_all_20mb(benchmark::State& state) {
    Frames worst;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        load_file();
        quillbox::FindBar* bar = code()->find_bar();
        bar->open(quillbox::FindBar::Mode::replace);
        bar->query()->setText("compute");
        bar->replacement()->setText("evaluate");
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        add(worst, frames_while([] { replace_all_button()->click(); },
                                [bar] { return !bar->replacing(); }));
        total = std::max(total, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (!bar->status().endsWith("replaced")) {
            state.SkipWithError("nothing was replaced");
            return;
        }
    }
    report(state, worst, total);
}
BENCHMARK(BM_replace_all_20mb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QPushButton* window_button(const QString& text) {
    for (QPushButton* b : the_window().root->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

// The preview of the text that Replace all left, beside the file on disk.
void BM_diff_preview_after_replace_all_20mb(benchmark::State& state) {
    Frames worst;
    double total = 0;
    QPlainTextEdit* diff = the_window().root->findChild<QPlainTextEdit*>("diff_view");
    for (auto _ : state) {
        state.PauseTiming();
        diff->clear();
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        add(worst, frames_while([] { window_button("Preview diff")->click(); },
                                [diff] {
                                    return diff->document()->characterCount() > 1 &&
                                           quillbox::SlicedLoad::running_in(diff) == nullptr;
                                }));
        total = std::max(total, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    report(state, worst, total);
}
BENCHMARK(BM_diff_preview_after_replace_all_20mb)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_select_all_then_delete_20mb(benchmark::State& state) {
    Frames worst;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        load_file();
        code()->setFocus();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        add(worst, frames_while(
                       [] {
                           code()->selectAll();
                           QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
                           QApplication::sendEvent(code(), &press);
                       },
                       [] { return !code()->removing(); }));
        total = std::max(total, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (code()->document()->characterCount() > 1) {
            state.SkipWithError("the text was not removed");
            return;
        }
    }
    report(state, worst, total);
}
BENCHMARK(BM_select_all_then_delete_20mb)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A key every 20 ms for eight seconds in the middle of the file, then the pause until the
// keeper has written the text: the worst frame of all that time, and the median and worst key
// (each until painted), with the most processor time one key took.
void BM_typing_with_recovery_20mb(benchmark::State& state) {
    constexpr qint64 TYPING_MS = 8000;
    std::vector<double> keys;
    double worst_key_cpu = 0;
    Frames worst;
    int writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        load_file();
        the_window().settle_recovery();
        QTextCursor cursor(code()->document()->findBlockByNumber(code()->blockCount() / 2));
        code()->setTextCursor(cursor);
        code()->centerCursor();
        code()->setFocus();
        std::vector<QMetaObject::Connection> counting;
        for (auto* keeper : the_window().root->findChildren<quillbox::RecoveryKeeper*>()) {
            counting.push_back(
                QObject::connect(keeper, &quillbox::RecoveryKeeper::written, [&] { ++writes; }));
        }
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer typing;
        QTimer key;
        key.setInterval(20);
        QObject::connect(&key, &QTimer::timeout, [&] {
            if (typing.elapsed() >= TYPING_MS) {
                key.stop();
                return;
            }
            QElapsedTimer clock;
            clock.start();
            const double cpu_start = thread_cpu_ms();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(code(), &press);
            QApplication::processEvents();  // paints what the key changed
            keys.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            worst_key_cpu = std::max(worst_key_cpu, thread_cpu_ms() - cpu_start);
        });
        add(worst, frames_while(
                       [&] {
                           typing.start();
                           key.start();
                       },
                       [&] { return !key.isActive() && !the_window().recovery_busy(); }));
        state.PauseTiming();
        for (const QMetaObject::Connection& connection : counting) {
            QObject::disconnect(connection);
        }
        state.ResumeTiming();
    }
    if (writes < 2 * static_cast<int>(state.iterations())) {
        const std::string why = "the keeper kept the text " + std::to_string(writes) +
                                " times for " + std::to_string(keys.size()) +
                                " keys: not both during and after the typing";
        state.SkipWithError(why.c_str());
        return;
    }
    std::sort(keys.begin(), keys.end());
    state.counters["worst_frame_ms"] = worst.worst_ms;
    state.counters["worst_frame_cpu_ms"] = worst.worst_cpu_ms;
    state.counters["median_key_ms"] = keys[keys.size() / 2];
    state.counters["worst_key_ms"] = keys.back();
    state.counters["worst_key_cpu_ms"] = worst_key_cpu;
    state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_typing_with_recovery_20mb)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return quillbox::bench::run_window_benchmarks(argc, argv, [] { window.reset(); });
}
