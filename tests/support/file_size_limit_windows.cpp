/*
 * Stands in on Windows, where available() is false and constructing a guard anyway fails the test.
 */
#include <gtest/gtest.h>

#include "tests/support/file_size_limit.h"

namespace orva::test {

struct FileSizeLimit::Previous {};

bool FileSizeLimit::available() {
    return false;
}

FileSizeLimit::FileSizeLimit(std::uintmax_t) {
    ADD_FAILURE() << no_file_size_limit;
}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace orva::test
