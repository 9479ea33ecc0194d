// /tool/run round trips against our Local Bridge (`orva bridge serve`, started by
// bridge_round_trip_compare.sh), beside the same requests to a plain HTTP echo server that
// this program serves itself in a process of its own (`--echo-server PORT_FILE`). Both are
// asked over one kept connection, so the figures are the servers' own time per request and
// the loopback's.
//
// The benchmark reads BRIDGE_URL, BRIDGE_TOKEN, ECHO_URL and READ_FILE (the file that
// read_file asks for) from the environment.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "orva_core/json_text.h"

namespace {

std::string required_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string(name) +
                                 " is not set; run bridge_round_trip_compare.sh");
    }
    return value;
}

std::string request_body() {
    const orva::Json body = {{"tool", "read_file"},
                             {"parameters", {{"file_path", required_env("READ_FILE")}}}};
    return orva::json_text::column_text(body);
}

void round_trips(benchmark::State& state, const std::string& url, const httplib::Headers& headers) {
    httplib::Client client(url);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string body = request_body();
    for (auto _ : state) {
        const httplib::Result result = client.Post("/tool/run", headers, body, "application/json");
        if (!result || result->status != 200 ||
            result->body.find("\"success\": true") == std::string::npos) {
            state.SkipWithError(result ? result->body.c_str() : "no answer");
            break;
        }
    }
}

void BM_BridgeToolRun(benchmark::State& state) {
    round_trips(state, required_env("BRIDGE_URL"),
                {{"X-ORVA-Local-Token", required_env("BRIDGE_TOKEN")}});
}
BENCHMARK(BM_BridgeToolRun)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_EchoServer(benchmark::State& state) {
    round_trips(state, required_env("ECHO_URL"), {{"X-ORVA-Local-Token", "unused"}});
}
BENCHMARK(BM_EchoServer)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Answers every POST with its own body, which reads as a successful reply, until killed.
int echo_server(const std::string& port_file) {
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.Post("/tool/run", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(R"({"success": true, "result": )" +
                                 orva::json_text::column_text(orva::Json(request.body)) + "}",
                             "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::ofstream(port_file) << port << '\n';
    return server.listen_after_bind() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--echo-server") {
        return echo_server(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& error) {
        std::cerr << "bridge_round_trip_bench: " << error.what() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
