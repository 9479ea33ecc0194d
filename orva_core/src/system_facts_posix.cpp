/*
 * Answers questions about the machine, the user and the environment through POSIX and Linux calls,
 * each asked afresh with nothing cached. Facts that cannot be found throw, while the two
 * writability checks answer false instead.
 */
#include "orva_core/system_facts.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "orva_core/environment.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"

extern char** environ;

namespace orva::system_facts {

namespace {

utsname uname_or_throw() {
    utsname names{};
    if (::uname(&names) != 0) {
        throw std::runtime_error(std::string("uname failed: ") + std::strerror(errno));
    }
    return names;
}

}  // namespace

std::string os_name() {
    return uname_or_throw().sysname;
}

std::string os_version() {
    return uname_or_throw().release;
}

std::uint64_t total_memory_bytes() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) {
        throw std::runtime_error(std::string("sysinfo failed: ") + std::strerror(errno));
    }
    // totalram counts units of mem_unit bytes, so 2097152 units of 4096 bytes make 8 GiB; widening
    // first keeps the product from overflowing a 32-bit long.
    return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

unsigned logical_processor_count() {
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf reports failure as -1, which the cast below would turn into a huge count.
    if (count < 1) {
        throw std::runtime_error("sysconf(_SC_NPROCESSORS_ONLN) gave no processor count");
    }
    return static_cast<unsigned>(count);
}

std::filesystem::path home_directory() {
    if (auto home = environment::get_non_empty("HOME")) {
        return paths::from_utf8(*home);
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also gives 0, but leaves found null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        // pw_dir points into buffer, so the text is copied into the returned path before buffer
        // goes.
        return found->pw_dir;
    }
    throw std::runtime_error("HOME is not set and the user database names no home folder");
}

bool folder_is_writable(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return false;
    }
    return ::access(folder.c_str(), W_OK) == 0;
}

bool file_is_writable(const std::filesystem::path& file) {
    // A file that grants writing to no one counts as read-only for the superuser too, whom
    // access() would let through.
    struct stat facts {};
    // 0222 holds the write bits of owner, group and others: mode 0444 leaves 0 and is refused
    // here, 0644 goes on to access().
    if (file.empty() || ::stat(file.c_str(), &facts) != 0 || (facts.st_mode & 0222) == 0) {
        return false;
    }
    return ::access(file.c_str(), W_OK) == 0;
}

std::vector<std::pair<std::string, std::string>> environment_variables() {
    std::vector<std::pair<std::string, std::string>> variables;
    // environ itself can be null, for instance after clearenv().
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // The first equals sign splits the entry, so "A=b=c" gives the name "A" and the value
        // "b=c".
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        variables.emplace_back(text_file::decode_lossy(text.substr(0, equals)),
                               text_file::decode_lossy(text.substr(equals + 1)));
    }
    return variables;
}

}  // namespace orva::system_facts
