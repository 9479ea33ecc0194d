// Editing a 20 MB C++ source file in the editor, coloured as C++, each against a bare text
// widget holding the same text and wrapping it as the editor does (and the typing also
// against the editor with colours off). Every round starts once the editor's recovery keeper
// has nothing left to write, so that its writes fall outside the measured rounds of both sides:
//
// - 1,000 single characters typed in the middle of the file, each until the window has
//   painted it; the median and the worst per character. Target: the worst under 16 ms.
// - Finding the last occurrence of a word (F3 from the start of the file, until the match is
//   selected and shown), again and again, and with a character typed before each search.
//   Target: within 2x of `grep -n` on the same file, which the compare script times in the
//   same run.
//
//   editor_edit_bench --write-input=FILE   writes the 20 MB file for grep, and exits

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/code_editor.h"
#include "app/ui/find_bar.h"
#include "app/ui/text_area.h"
#include "bench/editor_window.h"
#include "orva_core/text_file.h"

namespace {

using quillbox::bench::BareWidget;
using quillbox::bench::EditorWindow;

// Once, four lines from the end.
constexpr const char* LAST_WORD = "zanzibar_quokka";

std::string file_text() {
    std::string text = quillbox::bench::source_text();
    std::size_t at = text.size();
    for (int lines = 0; lines < 5; ++lines) {
        at = text.rfind('\n', at - 1);
    }
    text.insert(at + 1, std::string("    int ") + LAST_WORD + " = 1;\n");
    return text;
}

std::unique_ptr<EditorWindow> window;

EditorWindow& loaded_window() {
    if (!window) {
        window = std::make_unique<EditorWindow>("big_source.cpp", file_text());
        window->double_click_row();
        window->wait_for_load();
    }
    return *window;
}

void put_cursor_mid_file(QPlainTextEdit* area) {
    QTextCursor cursor(area->document()->findBlockByNumber(area->blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    area->setTextCursor(cursor);
    area->centerCursor();
    area->setFocus();
    QApplication::processEvents();
}

// Types 1,000 characters at the cursor; each is timed from the key press until the window
// has painted it. The median and the worst are those of all the rounds together.
void type_characters(benchmark::State& state, QPlainTextEdit* area) {
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        loaded_window().settle_recovery();
        put_cursor_mid_file(area);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            const auto start = std::chrono::steady_clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(area, &press);
            QApplication::processEvents();  // paints what the key changed
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        state.PauseTiming();
        area->document()->undo();  // the file as it was, for the next round
        QApplication::processEvents();
        loaded_window().settle_recovery();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["worst_ms"] = times.back();
}

void BM_type_in_editor(benchmark::State& state) {
    type_characters(state, loaded_window().editor);
}
BENCHMARK(BM_type_in_editor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The editor's line numbers and current line without its colours.
void BM_type_in_plain_editor(benchmark::State& state) {
    auto* code = static_cast<quillbox::CodeEditor*>(loaded_window().editor);
    code->set_language(quillbox::Language::plain);
    type_characters(state, code);
    code->set_language(quillbox::Language::c_cpp);
}
BENCHMARK(BM_type_in_plain_editor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_type_in_bare_widget(benchmark::State& state) {
    EditorWindow& w = loaded_window();
    const std::string text = quillbox::text_of(w.editor);
    BareWidget bare(w.editor, text);
    bare.widget->setPlainText(QString::fromStdString(text));
    type_characters(state, bare.widget.get());
}
BENCHMARK(BM_type_in_bare_widget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// F3 with the word as the query, from the start of the file, until the match is shown; with
// `typed`, one character is typed in the middle of the file before each search.
void find_last_word(benchmark::State& state, bool typed) {
    EditorWindow& w = loaded_window();
    auto* code = static_cast<quillbox::CodeEditor*>(w.editor);
    code->find_bar()->open(quillbox::FindBar::Mode::find);
    code->find_bar()->query()->setText(QString::fromLatin1(LAST_WORD));
    for (auto _ : state) {
        state.PauseTiming();
        if (typed) {
            put_cursor_mid_file(code);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(code, &press);
        }
        code->moveCursor(QTextCursor::Start);
        QApplication::processEvents();
        w.settle_recovery();
        state.ResumeTiming();
        code->find_bar()->find_again(false);
        QApplication::processEvents();
        if (code->textCursor().selectedText() != QString::fromLatin1(LAST_WORD)) {
            state.SkipWithError("the word was not found");
            break;
        }
    }
    while (code->document()->isUndoAvailable()) {
        code->document()->undo();  // the file as it was loaded
    }
}

void BM_find_last_word(benchmark::State& state) {
    find_last_word(state, false);
}
BENCHMARK(BM_find_last_word)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_find_last_word_after_typing(benchmark::State& state) {
    find_last_word(state, true);
}
BENCHMARK(BM_find_last_word_after_typing)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-input=", 14) == 0) {
            orva::text_file::write_bytes(argv[i] + 14, file_text());
            return 0;
        }
    }
    return quillbox::bench::run_window_benchmarks(argc, argv, [] { window.reset(); });
}
