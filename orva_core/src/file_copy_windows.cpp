// MinGW's std::filesystem::copy_file fails whenever the target exists, overwrite_existing or
// not: CopyFileW replaces it as Windows programs expect.

#include "file_copy_platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <system_error>

namespace orva {

void copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) {
        const std::error_code error(static_cast<int>(GetLastError()), std::system_category());
        throw std::filesystem::filesystem_error("cannot copy the file", from, to, error);
    }
}

}  // namespace orva
