/*
 * Copies files together with their times, in two ways. One leaves the copying to the platform's
 * copy_file_replacing; the other checks type and size first, then streams the bytes through
 * atomic_file, refusing a source whose byte count differs from the stated size. In both, the times
 * are read before the content and set last, since writing the target changes its modification
 * time.
 */
#include "orva_core/file_copy.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "file_copy_platform.h"
#include "file_times.h"
#include "orva_core/atomic_file.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

constexpr std::size_t copy_chunk_bytes = 1 << 16;

[[noreturn]] void fail_copy(const fs::path& from, const std::string& why) {
    throw std::runtime_error("cannot copy " + paths::utf8(from) + ": " + why);
}

std::string size_mismatch(std::uintmax_t stated, const std::string& read) {
    return "its size cannot be known (the system states " + std::to_string(stated) +
           " bytes, and " + read + " were read)";
}

// Streams the bytes of `in`, which must come to exactly `stated` bytes, to `write`.
void stream_exactly(std::ifstream& in, const fs::path& from, std::uintmax_t stated,
                    const atomic_file::Writer& write) {
    std::vector<char> buffer(copy_chunk_bytes);
    std::uintmax_t total = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got <= 0) {
            break;
        }
        total += static_cast<std::uintmax_t>(got);
        // Stops at the first chunk that passes the stated size, so a source that keeps growing
        // cannot keep the loop running. With 100 bytes stated, a first read of 101 fails before
        // that chunk is written.
        if (total > stated) {
            fail_copy(from, size_mismatch(stated, "more"));
        }
        write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    // Reaching the file's end sets eof and fail but not bad; bad means a real read error, which is
    // reported as such and not as a wrong size.
    if (in.bad()) {
        fail_copy(from, "reading it failed");
    }
    if (total != stated) {
        fail_copy(from, size_mismatch(stated, std::to_string(total)));
    }
}

}  // namespace

void copy_file_keeping_times(const fs::path& from, const fs::path& to) {
    // Read the times first: copying reads the file and may itself touch its access time.
    const file_times::Times times = file_times::read(from);
    copy_file_replacing(from, to);
    file_times::write(to, times);
}

void replace_with_copy(const fs::path& from, const fs::path& to, std::uintmax_t max_bytes) {
    std::error_code error;
    const fs::file_status status = fs::status(from, error);
    if (!fs::exists(status)) {
        fail_copy(from, "it does not exist" + (error ? " (" + error.message() + ")" : ""));
    }
    if (!fs::is_regular_file(status)) {
        fail_copy(from, "it is not a regular file, so its size cannot be known");
    }
    const std::uintmax_t stated = fs::file_size(from, error);
    if (error) {
        fail_copy(from, "reading its size failed (" + error.message() + ")");
    }
    if (stated > max_bytes) {
        fail_copy(from, "it holds " + std::to_string(stated) + " bytes, more than the " +
                            std::to_string(max_bytes) + " allowed");
    }
    const file_times::Times times = file_times::read(from);
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        fail_copy(from, "opening it failed");
    }
    atomic_file::replace_streamed(
        to, [&](const atomic_file::Writer& write) { stream_exactly(in, from, stated, write); });
    // Permissions and times are set by path, so they must follow the replacement to land on the
    // new file. A failure from here on leaves the copied content in place.
    fs::permissions(to, status.permissions(), error);
    if (error) {
        throw std::runtime_error("copied " + paths::utf8(from) + " to " + paths::utf8(to) +
                                 ", but setting its permissions failed (" + error.message() + ")");
    }
    file_times::write(to, times);
}

void copy_file_times(const std::filesystem::path& from, const std::filesystem::path& to) {
    file_times::write(to, file_times::read(from));
}

}  // namespace orva
