// The floor under a project scan: the same system calls and nothing else. Lists the folders
// the scan visits (down to a depth limit, leaving out the scan's skipped names and folder
// links), examines every file with one fstatat through its open folder, opens the files the
// scan reads (text by extension) through the folder too and reads up to 32 KiB of each, and
// prints one line per file: path, size, modification time, like `find -printf`.
// bench/project_scan_compare.sh runs it beside `orva context project`.
//
// Usage: project_scan_floor DIR MAX_DEPTH

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view skipped[] = {"venv",  ".venv",        "dist", "build",      "target",
                                        ".next", "node_modules", ".git", "__pycache__"};
constexpr std::string_view text_extensions[] = {".txt", ".cpp", ".h", ".md", ".json", ".py"};

bool is_text(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    for (std::string_view extension : text_extensions) {
        if (name.substr(dot) == extension) {
            return true;
        }
    }
    return false;
}

void read_file(int folder, const char* name) {
    static char buffer[32 * 1024];
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    std::size_t total = 0;
    for (ssize_t got;
         total < sizeof buffer && (got = ::read(fd, buffer + total, sizeof buffer - total)) > 0;) {
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
}

bool is_skipped(std::string_view name) {
    for (std::string_view s : skipped) {
        if (name == s) {
            return true;
        }
    }
    return false;
}

void walk(const std::string& folder, int depth, int max_depth) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    std::vector<std::string> sub_folders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (entry->d_type == DT_DIR) {
            if (!is_skipped(name)) {
                sub_folders.push_back(folder + "/" + entry->d_name);
            }
            continue;
        }
        struct stat facts {};
        if (::fstatat(::dirfd(dir), entry->d_name, &facts, 0) != 0 || S_ISDIR(facts.st_mode)) {
            continue;
        }
        std::printf("%s/%s %lld %lld.%09ld\n", folder.c_str(), entry->d_name,
                    static_cast<long long>(facts.st_size),
                    static_cast<long long>(facts.st_mtim.tv_sec), facts.st_mtim.tv_nsec);
        if (S_ISREG(facts.st_mode) && is_text(name)) {
            read_file(::dirfd(dir), entry->d_name);
        }
    }
    ::closedir(dir);
    if (depth < max_depth) {
        for (const std::string& sub : sub_folders) {
            walk(sub, depth + 1, max_depth);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR MAX_DEPTH\n", argv[0]);
        return 2;
    }
    walk(argv[1], 0, std::atoi(argv[2]));
    return 0;
}
