/*
 * Answers the platform questions for POSIX systems with direct system calls, with programs started
 * through the process runner, and with a look into /proc. Failures come back as false, an empty
 * text or std::nullopt, except for the modification times, where the standard library throws.
 */
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "orva_core/process.h"

#include "tests/support/test_platform.h"

namespace orva::test {

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

bool permission_bits_bind_this_user() {
    return ::geteuid() != 0;
}

std::string user_database_home() {
    const auto entry = process::run({"getent", "passwd", std::to_string(::getuid())});
    // name:password:uid:gid:gecos:home:shell
    std::size_t start = 0;
    // Skips five colons to reach the home field. In "u:x:1000:1000::/home/u:/bin/sh" the empty
    // gecos field still counts, and start ends up at "/home/u". Empty output, as for an unknown
    // user, has no colon and gives "".
    for (int field = 0; field < 5; ++field) {
        start = entry.output.find(':', start);
        if (start == std::string::npos) {
            return "";
        }
        ++start;
    }
    return entry.output.substr(start, entry.output.find(':', start) - start);
}

std::chrono::file_clock::time_point modified(const std::filesystem::path& path) {
    return std::filesystem::last_write_time(path);
}

void set_modified(const std::filesystem::path& path, std::chrono::file_clock::time_point time) {
    std::filesystem::last_write_time(path, time);
}

bool make_fifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

void binary_standard_streams() {}

bool no_child_left() {
    // waitpid returns 0 while a child still runs and a pid for one that has ended, so only ECHILD
    // means none. A child found ended is reaped by this very call, and a second call may then
    // answer true.
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

bool process_ends(unsigned long pid) {
    // A killed grandchild is reparented and reaped by init; until then it is a zombie.
    for (int i = 0; i < 200; ++i) {
        // Signal 0 delivers nothing and only checks that the process exists. EPERM also means that
        // it exists, hence the test for ESRCH. The 200 rounds of 10 ms add up to about two
        // seconds.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            return true;
        }
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pid_text, name, state;
        if (stat >> pid_text >> name >> state && state == "Z") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::optional<bool> child_sees_an_inheritable_handle(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY);
    if (fd < 0) {
        return std::nullopt;
    }
    // The copy gets a fixed number so that the script below can name it, and dup2 leaves
    // close-on-exec off, which makes it inheritable.
    const int high = ::dup2(fd, 57);
    ::close(fd);
    if (high != 57) {
        return std::nullopt;
    }
    const auto result =
        process::run({"sh", "-c", "[ -e /proc/$$/fd/57 ] && echo inherited; exit 0"});
    ::close(high);
    return result.output != "";
}

}  // namespace orva::test
