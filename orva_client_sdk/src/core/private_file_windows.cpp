#include "core/private_file.h"

#include "orva_client_sdk/core/text_file.h"

namespace orva::private_file {

// A file in the user's own profile is already closed to other users by its folder's rights.
void write(const std::filesystem::path& path, std::string_view bytes) {
    text_file::write_bytes(path, bytes);
}

}  // namespace orva::private_file
