#include "orva_core/optional_json_file.h"

#include <exception>
#include <system_error>

namespace orva::json_text {

std::optional<Json> read_optional_file(const std::filesystem::path& path) {
    // A named pipe or a device would block the read; only regular files are settings.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    try {
        return read_file(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Json> read_optional_object(const std::filesystem::path& path) {
    std::optional<Json> value = read_optional_file(path);
    if (value && !value->is_object()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace orva::json_text
