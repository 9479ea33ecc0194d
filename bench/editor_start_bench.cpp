// The window's start: with the last session of a project holding 20 files (each about 60 KB
// of source) brought back, beside a start with no session, each until the window is shown,
// its project registered and listed, and every file in its tab.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/session.h"
#include "app/ui/quillbox_app.h"
#include "bench/editor_window.h"
#include "bench/min_and_median.h"
#include "orva_core/text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int SESSION_FILES = 20;

fs::path base() {
    static const fs::path dir =
        fs::temp_directory_path() /
        ("quillbox_start_bench_" + std::to_string(QCoreApplication::applicationPid()));
    return dir;
}

fs::path config_dir() {
    return base() / "appdata" / "ORVA";
}

// A project whose session holds `files` files (none: an empty session).
fs::path project_with_session(const std::string& name, int files) {
    const fs::path project = base() / name;
    fs::create_directories(project);
    quillbox::ProjectSession session;
    for (int i = 0; i < files; ++i) {
        const fs::path file = project / ("source_" + std::to_string(i) + ".cpp");
        orva::text_file::write_bytes(file, quillbox::bench::source_text().substr(0, 60'000));
        session.files.push_back({file, 0, 0});
    }
    session.front = files > 0 ? 0 : -1;
    quillbox::SessionStore(quillbox::SessionStore::path_in(config_dir())).save(project, session);
    return project;
}

// Waits for the window's events until `done`; false after a minute.
bool wait_until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// From the window's construction until it is shown with the project registered and listed
// and the session's files open, each in its tab.
void start_window(benchmark::State& state, int files) {
    const fs::path project =
        project_with_session(files > 0 ? "with_session" : "without_session", files);
    static bool warmed = false;
    if (!warmed) {
        // Untimed: the process's first window builds the SDK's facade and migrates the
        // database, once per program run whatever the session.
        QMainWindow root;
        quillbox::QuillboxApp app(&root);
        warmed = true;
    }
    for (auto _ : state) {
        auto root = std::make_unique<QMainWindow>();
        auto app = std::make_unique<quillbox::QuillboxApp>(root.get());
        app->open_project(project);
        root->show();
        if (!wait_until([&] {
                return root->isVisible() && app->requests_running() == 0 && !app->listing();
            })) {
            state.SkipWithError("the window did not come up");
            break;
        }
        const int tabs = root->findChild<QTabWidget*>("tabs")->count();
        state.PauseTiming();
        if (tabs != std::max(files, 1)) {
            state.SkipWithError("the session's files are not all open");
        }
        app.reset();  // not closed: the session stays as it was made
        root.reset();
        state.ResumeTiming();
    }
}

void BM_start_with_a_session_of_20_files(benchmark::State& state) {
    start_window(state, SESSION_FILES);
}
BENCHMARK(BM_start_with_a_session_of_20_files)
    ->UseRealTime()
    ->Iterations(1)
    ->Apply(quillbox::bench::min_and_median_of_five);

void BM_start_with_no_session(benchmark::State& state) {
    start_window(state, 0);
}
BENCHMARK(BM_start_with_no_session)
    ->UseRealTime()
    ->Iterations(1)
    ->Apply(quillbox::bench::min_and_median_of_five);

}  // namespace

int main(int argc, char** argv) {
    // One configuration folder for the process: the SDK's facade is made once, by the first
    // window, which a start of the program pays as well.
    qputenv("APPDATA", QByteArray::fromStdString((base() / "appdata").string()));
    const int code = quillbox::bench::run_window_benchmarks(argc, argv, [] {});
    fs::remove_all(base());
    return code;
}
