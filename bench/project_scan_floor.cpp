// The floor under a project scan: the same system calls and nothing else. Lists the folders
// the scan visits (down to a depth limit, leaving out the scan's skipped names and folder
// links), examines every file with one stat, opens and reads the files the scan reads (text
// by extension, up to 32 KiB each) and prints one line per file: path, size, modification
// time, like `find -printf`. bench/project_scan_compare.sh runs it beside `orva context
// project`.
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

void read_file(const std::string& path) {
    static char buffer[32 * 1024];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
        const std::string path = folder + "/" + entry->d_name;
        if (entry->d_type == DT_DIR) {
            bool skip = false;
            for (std::string_view s : skipped) {
                skip = skip || name == s;
            }
            if (!skip) {
                sub_folders.push_back(path);
            }
            continue;
        }
        struct stat facts {};
        if (::stat(path.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) {
            continue;
        }
        std::printf("%s %lld %lld.%09ld\n", path.c_str(), static_cast<long long>(facts.st_size),
                    static_cast<long long>(facts.st_mtim.tv_sec), facts.st_mtim.tv_nsec);
        if (S_ISREG(facts.st_mode) && is_text(name)) {
            read_file(path);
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
