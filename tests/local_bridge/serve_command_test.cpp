// `orva bridge serve` as a process: it answers, stops cleanly when asked, and refuses a port
// that another program holds.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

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
        test::StoppableProcess serve({ORVA_PROGRAM, "--config-dir", paths::utf8(config_dir()),
                                      "bridge", "serve", "--port", std::to_string(port)},
                                     log);
        ASSERT_TRUE(serve.started());
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(1s);
        bool up = false;
        for (int i = 0; i < 200 && !up && serve.running(); ++i) {
            const auto reply = client.Get("/health");
            up = reply && reply->status == 200;
            if (!up) {
                std::this_thread::sleep_for(50ms);
            }
        }
        ASSERT_TRUE(up) << test::read_file(log);
        EXPECT_TRUE(std::filesystem::exists(config_dir() / "local_bridge_token.json"));
        serve.send(stop);
        EXPECT_EQ(serve.exit_code_within(10s), 0) << test::read_file(log);
        const std::string said = test::read_file(log);
        EXPECT_NE(said.find("GET /health 200"), std::string::npos) << said;
        EXPECT_NE(said.find("Local Bridge stopped"), std::string::npos) << said;
    }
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
