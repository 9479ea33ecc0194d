#include "orva_core/file_copy.h"

#include "file_copy_platform.h"
#include "file_times.h"

namespace orva {

void copy_file_keeping_times(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Read the times first: copying reads the file and may itself touch its access time.
    const file_times::Times times = file_times::read(from);
    copy_file_replacing(from, to);
    file_times::write(to, times);
}

void copy_file_times(const std::filesystem::path& from, const std::filesystem::path& to) {
    file_times::write(to, file_times::read(from));
}

}  // namespace orva
