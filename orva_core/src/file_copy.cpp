#include "orva_core/file_copy.h"

#include "file_times.h"

namespace orva {

void copy_file_keeping_times(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Read the times first: copying reads the file and may itself touch its access time.
    const file_times::Times times = file_times::read(from);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    file_times::write(to, times);
}

}  // namespace orva
