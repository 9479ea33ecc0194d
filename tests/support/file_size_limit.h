#pragma once

// A disk that fills up part way through a write, without a disk: the process's file size limit
// (RLIMIT_FSIZE) makes every write beyond it fail with EFBIG, as a full disk fails with ENOSPC.
// Windows has no such limit (file_size_limit_windows.cpp): there the guard reports that it is
// not available and the test is skipped.

#include <cstdint>
#include <memory>

namespace orva::test {

// Lowers the limit to `bytes` and ignores the signal that writes beyond it would raise; both
// are restored when the guard goes away.
class FileSizeLimit {
public:
    // False where the system has no limit to lower.
    static bool available();

    explicit FileSizeLimit(std::uintmax_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct Previous;
    std::unique_ptr<Previous> previous_;
};

// Why a test that needs the limit does not run here.
inline constexpr const char* no_file_size_limit =
    "Windows has no per-process file size limit to stand in for a full disk";

}  // namespace orva::test
