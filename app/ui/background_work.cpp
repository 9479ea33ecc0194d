#include "app/ui/background_work.h"

#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace quillbox {

namespace {

// A tool request ends within the Local Bridge's longest time-out (30 s), its rows a moment
// later; the AI question, which writes nothing, may be cut short.
constexpr std::chrono::seconds LONGEST_WRITING_WORK{40};
constexpr int MAX_THREADS = 4;

}  // namespace

QThreadPool* background_pool() {
    // Never destroyed: a pool destroyed at exit would wait for its threads without end.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(MAX_THREADS);
        return p;
    }();
    return pool;
}

bool wait_for_background_work(std::chrono::milliseconds limit) {
    if (!background_pool()->waitForDone(static_cast<int>(limit.count()))) {
        return false;
    }
    took_over_from_pool();
    return true;
}

int end_after_background_work(int exit_code) {
    if (wait_for_background_work(LONGEST_WRITING_WORK)) {
        return exit_code;
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

void report_background_error(const std::string& name, const std::string& error) {
    std::cerr << "quillbox: " << name << ": " << error << std::endl;
}

}  // namespace quillbox
