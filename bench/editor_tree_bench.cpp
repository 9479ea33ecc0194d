// The project tree on Qt's file-system model: listing a folder of 20,000 entries until every
// row is there, expanding a folder of 100,000 files, and scrolling through the long list,
// a step of a page at a time. bench/editor_tree_compare.sh sets the listing beside
// `ls -f | wc -l` on the same folders.
//
// The folders are made once, under PROJECT_TREE_BENCH_DIR when it is set (the comparison
// script's), else in a temporary folder.

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QAbstractItemModel>
#include <QApplication>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/dialogs.h"
#include "app/ui/project_tree.h"
#include "bench/editor_window.h"
#include "bench/min_and_median.h"

namespace fs = std::filesystem;

namespace {

constexpr int WIDE = 20'000;
constexpr int HUGE_FOLDER = 100'000;

fs::path bench_dir() {
    const char* given = std::getenv("PROJECT_TREE_BENCH_DIR");
    static const fs::path dir =
        given != nullptr
            ? fs::path(given)
            : fs::temp_directory_path() /
                  ("quillbox_tree_bench_" + std::to_string(QCoreApplication::applicationPid()));
    return dir;
}

// A folder of `count` empty files, made when it is not there yet.
fs::path folder_of(const fs::path& folder, int count) {
    if (!fs::exists(folder / "done")) {
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            std::ofstream(folder / ("entry_" + std::to_string(i) + ".txt"));
        }
        std::ofstream(folder / "done");
    }
    return folder;
}

struct Tree {
    std::unique_ptr<QTreeView> view = std::make_unique<QTreeView>();
    std::unique_ptr<quillbox::ProjectTree> tree;

    Tree() {
        tree = std::make_unique<quillbox::ProjectTree>(view.get(), quillbox::Dialogs{}, nullptr);
        view->resize(240, 700);
        view->show();
    }
    int rows(const QModelIndex& parent) const { return view->model()->rowCount(parent); }
    void wait_until(const std::function<bool()>& done) const {
        while (!done()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }
};

void BM_list_20000_entries(benchmark::State& state) {
    const fs::path project = folder_of(bench_dir() / "wide", WIDE);
    for (auto _ : state) {
        Tree t;  // a model of its own each time: nothing read before
        t.tree->show_project(project);
        t.wait_until([&] { return !t.tree->listing() && t.rows(t.view->rootIndex()) > WIDE; });
    }
}
BENCHMARK(BM_list_20000_entries)
    ->UseRealTime()
    ->Iterations(1)
    ->Apply(quillbox::bench::min_and_median_of_five);

void BM_expand_100000_files(benchmark::State& state) {
    const fs::path project = bench_dir() / "deep";
    folder_of(project / "many", HUGE_FOLDER);
    for (auto _ : state) {
        Tree t;
        t.tree->show_project(project);
        t.wait_until([&] { return !t.tree->listing() && t.rows(t.view->rootIndex()) == 1; });
        // Persistent: the rows are sorted again as the folder is read.
        const QPersistentModelIndex many = t.view->model()->index(0, 0, t.view->rootIndex());
        t.view->expand(many);
        t.wait_until([&] { return t.rows(many) > HUGE_FOLDER; });
    }
}
BENCHMARK(BM_expand_100000_files)
    ->UseRealTime()
    ->Iterations(1)
    ->Apply(quillbox::bench::min_and_median_of_five);

// One page down through the listed 20,000 rows, painted: what a user sees of scrolling.
void BM_scroll_a_page_of_20000_rows(benchmark::State& state) {
    const fs::path project = folder_of(bench_dir() / "wide", WIDE);
    Tree t;
    t.tree->show_project(project);
    t.wait_until([&] { return !t.tree->listing() && t.rows(t.view->rootIndex()) > WIDE; });
    QScrollBar* bar = t.view->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(
            bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        t.view->viewport()->repaint();
    }
}
BENCHMARK(BM_scroll_a_page_of_20000_rows)
    ->UseRealTime()
    ->Apply(quillbox::bench::min_and_median_of_five);

}  // namespace

int main(int argc, char** argv) {
    return quillbox::bench::run_window_benchmarks(argc, argv, [] {
        if (std::getenv("PROJECT_TREE_BENCH_DIR") == nullptr) {
            fs::remove_all(bench_dir());
        }
    });
}
