/*
 * Passes run_handler one handler that throws and one that returns, and checks that the exception
 * stops there, becomes a line on standard error with the handler's name, and gives false instead
 * of true.
 */
#include "app/ui/handler_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillbox {
namespace {

TEST(HandlerGuard, AnUncaughtErrorEndsTheHandlerOnlyAndGoesToStandardError) {
    testing::internal::CaptureStderr();
    bool finished =
        run_handler("_refresh_tree", [] { throw std::runtime_error("cannot list /p: denied"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "quillbox: _refresh_tree: cannot list /p: denied\n");
    EXPECT_FALSE(finished);

    int runs = 0;
    EXPECT_TRUE(run_handler("_save_file", [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace quillbox
