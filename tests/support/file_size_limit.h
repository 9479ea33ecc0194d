#pragma once

// A disk that fills up part way through a write, without a disk: the process's file size limit
// (RLIMIT_FSIZE) makes every write beyond it fail with EFBIG, as a full disk fails with ENOSPC.

#include <sys/resource.h>

namespace orva::test {

// Lowers the limit to `bytes` and ignores the signal that writes beyond it would raise; both
// are restored when the guard goes away.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

}  // namespace orva::test
