#include "orva_core/stop_signals.h"

#include <atomic>
#include <csignal>

#include <gtest/gtest.h>

#include "orva_core/platform.h"

namespace orva {
namespace {

std::atomic<int> handled{0};

void own_handler(int signal) {
    handled.store(signal);
}

// The process's own handling, put back after each case. The cases raise signals in the process
// itself; Windows' requests to stop are console events from outside instead, which
// MigrationSignal.* sends to a program of its own.
class StopSignals : public testing::Test {
protected:
    void SetUp() override {
        if constexpr (platform::is_windows) {
            GTEST_SKIP() << "Windows asks programs to stop with console events, not signals";
        }
        handled = 0;
        previous_int = std::signal(SIGINT, own_handler);
        previous_term = std::signal(SIGTERM, own_handler);
    }
    void TearDown() override {
        if constexpr (platform::is_windows) {
            return;
        }
        std::signal(SIGINT, previous_int);
        std::signal(SIGTERM, previous_term);
    }
    void (*previous_int)(int) = nullptr;
    void (*previous_term)(int) = nullptr;
};

TEST_F(StopSignals, ASignalWaitsForTheLastDeferralAndThenReachesTheEarlierHandler) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        handled = 0;
        {
            const StopSignalDeferral outer;
            {
                const StopSignalDeferral inner;
                std::raise(signal);
                EXPECT_TRUE(stop_requested());
            }
            EXPECT_EQ(handled, 0) << "still held while the outer deferral lives";
        }
        EXPECT_EQ(handled, signal);
        EXPECT_FALSE(stop_requested());
        std::raise(signal);  // the earlier handler is back in place
        EXPECT_FALSE(stop_requested());
    }
}

TEST_F(StopSignals, WithoutASignalNothingIsRaised) {
    { const StopSignalDeferral deferral; }
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(stop_requested());
}

TEST_F(StopSignals, AnIgnoredSignalStaysIgnored) {
    std::signal(SIGTERM, SIG_IGN);
    {
        const StopSignalDeferral deferral;
        std::raise(SIGTERM);
        EXPECT_FALSE(stop_requested());
    }
    EXPECT_EQ(std::signal(SIGTERM, own_handler), SIG_IGN);
}

}  // namespace
}  // namespace orva
