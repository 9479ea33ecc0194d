#include "orva_core/file_facts.h"

#include <chrono>
#include <system_error>

namespace orva {

std::optional<FileFacts> file_facts(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || std::filesystem::is_directory(status)) {
        return std::nullopt;
    }
    const bool regular = std::filesystem::is_regular_file(status);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
    if (error) {
        return std::nullopt;
    }
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return FileFacts{
        size,
        std::chrono::round<std::chrono::microseconds>(std::chrono::file_clock::to_sys(modified)),
        regular};
}

}  // namespace orva
