#include "orva_core/file_facts.h"

#include <sys/stat.h>

#include "file_facts_posix.h"

namespace orva {

// One stat instead of the two that separate size and time queries would cost: the scan
// examines every file it records.
std::optional<FileFacts> file_facts(const std::filesystem::path& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) {
        return std::nullopt;
    }
    return file_facts_of(facts);
}

}  // namespace orva
