#include "tests/support/test_platform.h"

#include "orva_core/executable_path.h"
#include "orva_core/platform.h"

namespace orva::test {

std::filesystem::path built_program(std::string_view name) {
    std::string file(name);
    file += platform::executable_suffix;
    return executable_path().parent_path() / file;
}

unsigned permission_bits(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return error ? 0u : static_cast<unsigned>(status.permissions()) & 0777u;
}

bool set_permission_bits(const std::filesystem::path& path, unsigned bits) {
    std::error_code error;
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(bits), error);
    return !error;
}

}  // namespace orva::test
