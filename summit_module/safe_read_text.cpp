#include "summit_module/safe_read_text.h"

#include <exception>
#include <system_error>

#include "orva_core/text_file.h"

namespace summit_module {

std::string _safe_read_text(const std::filesystem::path& path, std::size_t max_chars) {
    std::error_code error;
    // A pipe or a device would block or never end.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    try {
        return orva::text_file::read_text_prefix(path, max_chars,
                                                 orva::text_file::InvalidBytes::drop);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace summit_module
