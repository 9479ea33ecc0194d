// The HTTP transport is loaded by the first request, so that a program run that makes none
// starts without libcurl and the libraries it brings.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "orva_core/http.h"
#include "orva_core/platform.h"
#include "tests/support/loopback_server.h"

namespace {

// Linux lists each mapping of the process on a line of its own, with the path of the file behind
// it, so part of a library's name is enough to find it.
bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(library) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(HttpLoading, LibcurlComesWithTheFirstRequest) {
    if constexpr (orva::platform::is_windows) {
        GTEST_SKIP() << "libcurl is linked into the Windows programs";
    }
    if (!std::filesystem::exists("/proc/self/maps")) {
        GTEST_SKIP() << "the system does not list a process's libraries in /proc/self/maps";
    }
    orva::test::LoopbackServer server([](httplib::Server& s) {
        s.Get("/health", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{}", "application/json");
        });
    });
    // The server already runs in this process, so the check also shows that starting it did not
    // bring libcurl in. It has to stand before the request, and a request made earlier by another
    // test in the same process could spoil it.
    EXPECT_FALSE(mapped("libcurl")) << "before any request";

    const orva::http::Response response =
        orva::http::get(server.base_url() + "/health", {}, std::chrono::seconds(5));

    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(mapped("libcurl")) << "after the first request";
}

}  // namespace
