// How the window fares while it waits, and what keeping unsaved text costs.
//
// - The worst frame of the event loop (the longest gap between two turns of a timer that asks
//   for one every millisecond) while a tool request and an AI question are both in flight,
//   against a Local Bridge and an AI service on loopback that answer after a second. Target:
//   under 50 ms.
// - Keeping a 20 MB text in a recovery file (header, owner-only temporary file, flush,
//   rename) beside a plain write of the same bytes, with and without the flush. Target:
//   within 1.5x of the plain write that flushes as well.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/core/recovery_store.h"
#include "app/ui/background_work.h"
#include "app/ui/quillbox_app.h"
#include "bench/editor_window.h"
#include "orva_core/text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr auto ANSWER_AFTER = std::chrono::milliseconds(1000);

fs::path scratch_folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() /
                     ("editor_responsiveness_bench_" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// A Local Bridge and an AI service on loopback, each answering after ANSWER_AFTER.
class SlowServices {
public:
    SlowServices() {
        server_.Post("/tool/run", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(ANSWER_AFTER);
            response.set_content(R"({"success": true, "result": "3 passed"})", "application/json");
        });
        server_.Post("/api/summit/ask", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(ANSWER_AFTER);
            response.set_content(R"({"answer": "fine"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("no loopback port for the services");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~SlowServices() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The window on a configuration of its own whose policy lets the project's commands run.
struct Window {
    SlowServices services;
    fs::path project = scratch_folder() / "project";
    std::unique_ptr<QMainWindow> root;
    std::unique_ptr<quillbox::QuillboxApp> app;

    Window() {
        const fs::path config = scratch_folder() / "appdata" / "ORVA";
        ::setenv("APPDATA", (scratch_folder() / "appdata").c_str(), 1);
        ::setenv("ORVA_LOCAL_BRIDGE_URL", services.url().c_str(), 1);
        write_file(config / "local_bridge_token.json",
                   R"({"local_bridge_token": "bench", "device_id": "bench"})");
        write_file(config / "sdk_config.json", "{\n  \"server_url\": \"" + services.url() +
                                                   "\",\n  \"local_bridge_url\": \"" +
                                                   services.url() + "\"\n}");
        write_file(config / "execution_policy.json",
                   "{\"mode\": \"developer\", \"permissions\": {\"execute_commands\": true}, "
                   "\"allowed_roots\": [\"" +
                       project.string() + "\"], \"blocked_commands\": []}");
        write_file(project / "a.txt", "alpha\n");
        root = std::make_unique<QMainWindow>();
        quillbox::Dialogs dialogs;
        dialogs.information = [](const QString&, const QString&) {};
        dialogs.warning = dialogs.information;
        dialogs.error = dialogs.information;
        app = std::make_unique<quillbox::QuillboxApp>(root.get(), dialogs);
        app->open_project(project);
        root->show();
        while (app->requests_running() > 0) {  // the project is registered in the background
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        root->findChild<QLineEdit*>("ai_entry")->setText("How are the tests?");
    }

    void press(const QString& text) {
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            if (b->text() == text) {
                b->click();
            }
        }
    }
};

std::unique_ptr<Window> window;

// The longest time between two turns of the event loop while both requests run.
void BM_worst_frame_with_requests_in_flight(benchmark::State& state) {
    if (!window) {
        window = std::make_unique<Window>();
    }
    double worst_ms = 0;
    for (auto _ : state) {
        window->press("Run tests");
        window->press("Ask");
        if (window->app->requests_running() != 2) {
            state.SkipWithError("the two requests did not both start");
            return;
        }
        QElapsedTimer frame;
        frame.start();
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst_ms = std::max(worst_ms, static_cast<double>(frame.nsecsElapsed()) / 1e6);
            frame.restart();
        });
        tick.start();
        while (window->app->requests_running() > 0) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }
    state.counters["worst_frame_ms"] = worst_ms;
}
BENCHMARK(BM_worst_frame_with_requests_in_flight)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

const std::string& text() {
    static const std::string t = quillbox::bench::source_text();
    return t;
}

void BM_recovery_write(benchmark::State& state) {
    const quillbox::RecoveryStore store(scratch_folder() / "recovery");
    const fs::path file = scratch_folder() / "big.cpp";
    for (auto _ : state) {
        store.write(file, text());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_recovery_write)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The same bytes written over a file in place: open, write, close; with `flush`, fsync too.
template <bool flush>
void BM_plain_write(benchmark::State& state) {
    const fs::path file = scratch_folder() / "plain.bin";
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::size_t done = 0;
        while (done < text().size()) {
            const ssize_t n = ::write(fd, text().data() + done, text().size() - done);
            if (n <= 0) {
                state.SkipWithError("write failed");
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (flush) {
            ::fsync(fd);
        }
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_plain_write<true>)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_plain_write<false>)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return quillbox::bench::run_window_benchmarks(argc, argv, [] {
        window.reset();
        quillbox::wait_for_background_work(std::chrono::seconds(10));
        std::error_code ignored;
        fs::remove_all(scratch_folder(), ignored);
    });
}
