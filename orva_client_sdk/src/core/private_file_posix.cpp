#include "core/private_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "orva_client_sdk/core/path_forms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orva::private_file {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const char* what, int error) {
    throw std::runtime_error(std::string("cannot ") + what + " " + paths::utf8(path) + ": " +
                             std::strerror(error));
}

// Closes `fd` and fails with the error that came before the close.
[[noreturn]] void close_and_fail(int fd, const std::filesystem::path& path, const char* what) {
    const int error = errno;
    ::close(fd);
    fail(path, what, error);
}

}  // namespace

void write(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        fail(path, "open", errno);
    }
    // An existing file keeps its old mode on open(); narrow it before the secret goes in.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(fd, 0) != 0) {
        close_and_fail(fd, path, "prepare");
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            close_and_fail(fd, path, "write");
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) {
        fail(path, "close", errno);
    }
}

}  // namespace orva::private_file
