// The POSIX side of replacing a file: open(O_EXCL) beside it, write, fsync, rename.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "orva_core/atomic_file.h"
#include "orva_core/path_forms.h"
#include "orva_core/uuid.h"

namespace fs = std::filesystem;

namespace orva::atomic_file {

namespace {

// Tries with another random name when one is taken.
constexpr int NAME_ATTEMPTS = 16;

[[noreturn]] void fail(const fs::path& path, const std::string& step, int error) {
    throw std::runtime_error("cannot write " + paths::utf8(path) + ": " + step + " failed (" +
                             std::strerror(error) + "); the file is unchanged");
}

// The temporary file beside `target`, open for writing with `mode` (less the umask); hidden,
// and named after `target` so that one left behind by a crash says whose it was. `temporary`
// names it only once it is made, so that nothing else is ever removed in its name.
int create_temporary(const fs::path& path, const fs::path& target, mode_t mode,
                     fs::path& temporary) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        fs::path name = ".";
        name += target.filename().native();
        name += "." + uuid::v4().substr(0, 8) + ".tmp";
        const fs::path candidate = folder / name;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            temporary = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            fail(path, "creating a temporary file in " + paths::utf8(folder), errno);
        }
    }
    fail(path, "creating a temporary file in " + paths::utf8(folder), EEXIST);
}

void write_piece(int fd, std::string_view bytes, const fs::path& path, const fs::path& temporary) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            fail(path, "writing the temporary file " + paths::utf8(temporary),
                 written < 0 ? errno : ENOSPC);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Removes the temporary file when a step fails.
struct TemporaryFile {
    fs::path path;
    int fd = -1;
    bool renamed = false;
    ~TemporaryFile() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!renamed && !path.empty()) {
            ::unlink(path.c_str());
        }
    }
};

}  // namespace

void replace_streamed(const fs::path& path, const std::function<void(const Writer&)>& produce,
                      Access access) {
    const fs::path target = write_target(path);
    std::optional<struct stat> old;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            throw std::runtime_error("cannot write " + paths::utf8(path) + ": it is a folder");
        }
        if (!S_ISREG(info.st_mode)) {
            throw std::runtime_error("cannot write " + paths::utf8(path) +
                                     ": it is not a regular file");
        }
        old = info;
    } else if (errno != ENOENT) {
        fail(path, "examining " + paths::utf8(target), errno);
    }

    // A new file gets the usual default (0666 less the umask, which the kernel applies); any
    // other starts owner-only and takes its final bits below, before a byte is written.
    const bool as_new = !old && access == Access::as_before;
    TemporaryFile temporary;
    temporary.fd =
        create_temporary(path, target, as_new ? 0666 : S_IRUSR | S_IWUSR, temporary.path);
    const std::string temporary_name = paths::utf8(temporary.path);
    if (old && access == Access::as_before) {
        // Owner first: a change of owner clears the set-user-id bits that fchmod then
        // restores. Only a privileged process may give the file away; anyone else's save
        // leaves the file theirs.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
            (void)::fchown(temporary.fd, old->st_uid, old->st_gid);
        }
        if (::fchmod(temporary.fd, old->st_mode & 07777) != 0) {
            fail(path, "setting the permissions of " + temporary_name, errno);
        }
    }
    produce(
        [&](std::string_view piece) { write_piece(temporary.fd, piece, path, temporary.path); });
    if (::fsync(temporary.fd) != 0) {
        fail(path, "flushing " + temporary_name + " to the disk", errno);
    }
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0) {
        fail(path, "closing " + temporary_name, errno);
    }
    if (::rename(temporary.path.c_str(), target.c_str()) != 0) {
        fail(path, "renaming " + temporary_name + " over " + paths::utf8(target), errno);
    }
    temporary.renamed = true;
    // The rename itself reaches the disk with the folder's entry; the file is whole either way.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        (void)::fsync(folder_fd);
        ::close(folder_fd);
    }
}

}  // namespace orva::atomic_file
