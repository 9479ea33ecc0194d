// `orva bridge serve` as a process: it answers, stops cleanly when asked, and refuses a port
// that another program holds.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

#include "orva_core/path_forms.h"
#include "tests/support/env_guard.h"
#include "tests/support/loopback_server.h"
#include "tests/support/orva_cli.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using namespace std::chrono_literals;

// A port that was free a moment ago.
int free_port() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

class ServeCommandTest : public testing::Test {
protected:
    std::filesystem::path config_dir() const { return appdata / "ORVA"; }
    test::TempDir appdata;
    test::EnvGuard appdata_guard{"APPDATA", paths::utf8(appdata.path())};
};

TEST_F(ServeCommandTest, ServesUntilSigtermThenEndsCleanly) {
    const int port = free_port();
    const auto log = appdata / "serve.log";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        freopen(log.c_str(), "w", stderr);
        const std::string port_text = std::to_string(port);
        execl(ORVA_PROGRAM, ORVA_PROGRAM, "--config-dir", config_dir().c_str(), "bridge", "serve",
              "--port", port_text.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1s);
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        const auto reply = client.Get("/health");
        up = reply && reply->status == 200;
        if (!up) {
            std::this_thread::sleep_for(50ms);
        }
    }
    ASSERT_TRUE(up) << test::read_file(log);
    EXPECT_TRUE(std::filesystem::exists(config_dir() / "local_bridge_token.json"));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string said = test::read_file(log);
    EXPECT_NE(said.find("GET /health 200"), std::string::npos) << said;
    EXPECT_NE(said.find("Local Bridge stopped"), std::string::npos) << said;
}

TEST_F(ServeCommandTest, APortInUseIsRefusedAndNamesItsHolder) {
    test::LoopbackServer holder([](httplib::Server&) {});
    const process::Result ran = test::run_orva({"--config-dir", paths::utf8(config_dir()), "bridge",
                                                "serve", "--port", std::to_string(holder.port())});
    EXPECT_EQ(ran.exit_code, 1);
    EXPECT_NE(ran.error_output.find("the port is taken by process " + std::to_string(getpid())),
              std::string::npos)
        << ran.error_output;
    EXPECT_FALSE(std::filesystem::exists(config_dir() / "local_bridge_token.json"));
}

}  // namespace
}  // namespace orva
