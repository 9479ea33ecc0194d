/*
 * Lowers this process's soft file size limit while the guard lives, with SIGXFSZ ignored so that a
 * write beyond it fails instead of ending the process.
 */
#include "tests/support/file_size_limit.h"

#include <csignal>

#include <gtest/gtest.h>

namespace orva::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_), 0);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = previous_;
    lowered.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
}

}  // namespace orva::test
