/*
 * Fuzz targets get their input as views into the caller's buffer, cut without copying, and their
 * files in one folder per process. That folder is made on the first scratch_dir() call and shared
 * by all later ones, so a target empties its subfolder between inputs. A failed write or a broken
 * invariant aborts the process.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace quillbox::fuzz {

namespace fs = std::filesystem;

namespace {

fs::path make_scratch_dir() {
    std::error_code error;
    fs::path base = "/dev/shm";
    if (!fs::is_directory(base, error)) {
        base = fs::temp_directory_path();
    }
    const fs::path dir = base / ("quillbox-fuzz-" + std::to_string(::getpid()));
    // An aborted process runs no static destructors, so a folder may remain from an earlier
    // process with the same id.
    fs::remove_all(dir, error);
    fs::create_directories(dir);
    return dir;
}

struct ScratchDir {
    fs::path path = make_scratch_dir();
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    ~ScratchDir() {
        std::error_code error;
        fs::remove_all(path, error);
    }
};

}  // namespace

std::string_view text_of(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::vector<std::string_view> split_parts(std::string_view input, std::size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t nul = input.find('\0');
        if (nul == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    parts.push_back(input);
    // Pads with empty views: "a", NUL, "b" with a count of 4 gives "a", "b", "", "".
    parts.resize(count);
    return parts;
}

const fs::path& scratch_dir() {
    static const ScratchDir dir;
    return dir.path;
}

void empty_folder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

void write_bytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out buffered write errors here; a failed open also ends in this branch.
    if (!out.flush()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void require(bool holds, std::string_view what) {
    if (!holds) {
        // The view need not end in NUL, so its length is passed as the precision.
        std::fprintf(stderr, "fuzz: invariant broken: %.*s\n", static_cast<int>(what.size()),
                     what.data());
        std::abort();
    }
}

void forbid_network() {
    // Port 9 (discard) is closed on loopback; libcurl sends every scheme through the proxy.
    ::setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
    ::setenv("all_proxy", "http://127.0.0.1:9", 1);
    ::unsetenv("NO_PROXY");
    ::unsetenv("no_proxy");
}

}  // namespace quillbox::fuzz
