// `orva bridge serve` as a process: it answers, stops cleanly when asked, and refuses a port
// that another program holds.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/process_id.h"
#include "tests/support/env_guard.h"
#include "tests/support/loopback_server.h"
#include "tests/support/orva_cli.h"
#include "tests/support/stoppable_process.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using namespace std::chrono_literals;

// A port that was free a moment ago.
int free_port() {
    test::LoopbackServer probe([](httplib::Server&) {});
    return probe.port();
}

class ServeCommandTest : public testing::Test {
protected:
    std::filesystem::path config_dir() const { return appdata / "ORVA"; }

    // Starts `orva bridge serve` on `port`, its output into `log`.
    std::unique_ptr<test::StoppableProcess> start_serve(int port,
                                                        const std::filesystem::path& log) const {
        return std::make_unique<test::StoppableProcess>(
            std::vector<std::string>{ORVA_PROGRAM, "--config-dir", paths::utf8(config_dir()),
                                     "bridge", "serve", "--port", std::to_string(port)},
            log);
    }

    // Whether the service on `port` answers /health while `serve` runs, asked for ten seconds.
    static bool answers(int port, test::StoppableProcess& serve) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(1s);
        for (int i = 0; i < 200 && serve.running(); ++i) {
            const auto reply = client.Get("/health");
            if (reply && reply->status == 200) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    test::TempDir appdata;
    test::EnvGuard appdata_guard{"APPDATA", paths::utf8(appdata.path())};
};

TEST_F(ServeCommandTest, ServesUntilAskedToStopThenEndsCleanly) {
    for (const test::Stop stop : test::stops_of_this_system()) {
        if (stop == test::Stop::kill) {
            continue;  // no request: nothing can end cleanly
        }
        SCOPED_TRACE(test::name_of(stop));
        const int port = free_port();
        const auto log = appdata / ("serve-" + test::name_of(stop) + ".log");
        const auto serve = start_serve(port, log);
        ASSERT_TRUE(serve->started());
        ASSERT_TRUE(answers(port, *serve)) << test::read_file(log);
        EXPECT_TRUE(std::filesystem::exists(config_dir() / "local_bridge_token.json"));
        serve->send(stop);
        EXPECT_EQ(serve->exit_code_within(10s), 0) << test::read_file(log);
        const std::string said = test::read_file(log);
        EXPECT_NE(said.find("GET /health 200"), std::string::npos) << said;
        EXPECT_NE(said.find("Local Bridge stopped"), std::string::npos) << said;
    }
}

// Killed, it can say nothing, but the service must not outlive it: on Windows the service is a
// child of the killed process.
TEST_F(ServeCommandTest, AKilledServeLeavesNothingListening) {
    const int port = free_port();
    const auto log = appdata / "serve-killed.log";
    const auto serve = start_serve(port, log);
    ASSERT_TRUE(serve->started());
    ASSERT_TRUE(answers(port, *serve)) << test::read_file(log);
    serve->send(test::Stop::kill);
    EXPECT_TRUE(serve->ends_as(test::Stop::kill));
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1s);
    bool still_answers = true;
    for (int i = 0; i < 100 && still_answers; ++i) {
        still_answers = static_cast<bool>(client.Get("/health"));
        if (still_answers) {
            std::this_thread::sleep_for(50ms);
        }
    }
    EXPECT_FALSE(still_answers) << "the service still answers on port " << port;
}

TEST_F(ServeCommandTest, APortInUseIsRefusedAndNamesItsHolder) {
    test::LoopbackServer holder([](httplib::Server&) {});
    const process::Result ran = test::run_orva({"--config-dir", paths::utf8(config_dir()), "bridge",
                                                "serve", "--port", std::to_string(holder.port())});
    EXPECT_EQ(ran.exit_code, 1);
    // The holder is named where the system tells (port_owner); Windows' half names none.
    const std::string taken = platform::is_windows ? "the port is taken"
                                                   : "the port is taken by process " +
                                                         std::to_string(current_process_id());
    EXPECT_NE(ran.error_output.find(taken), std::string::npos) << ran.error_output;
    EXPECT_FALSE(std::filesystem::exists(config_dir() / "local_bridge_token.json"));
}

}  // namespace
}  // namespace orva
