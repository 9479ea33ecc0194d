/*
 * Keeps the old file size limit and signal handler in Previous while a lowered limit is in force,
 * then restores both.
 */
#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "tests/support/file_size_limit.h"

namespace orva::test {

struct FileSizeLimit::Previous {
    rlimit limit{};
    void (*handler)(int) = nullptr;
};

bool FileSizeLimit::available() {
    return true;
}

FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) : previous_(std::make_unique<Previous>()) {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_->limit), 0);
    previous_->handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = previous_->limit;
    // Only the soft limit changes. The hard limit stays, so the destructor may raise the soft one
    // again without privilege.
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_->limit);
    std::signal(SIGXFSZ, previous_->handler);
}

}  // namespace orva::test
