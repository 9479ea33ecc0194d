#include "tests/support/temp_dir.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "orva_core/path_forms.h"
#include "orva_core/uuid.h"

namespace orva::test {

TempDir::TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // A random name that no other test process takes: create_directory fails on one that is.
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
        const auto candidate = base / ("quillbox-test-" + uuid::v4().substr(0, 13));
        if (std::filesystem::create_directory(candidate)) {
            // Canonical, so tests compare against resolved paths (the temp folder may be a
            // link, or on Windows spelled in another letter case).
            path_ = paths::canonical_absolute(candidate);
        }
    }
    if (path_.empty()) {
        throw std::runtime_error("cannot create a temporary folder in " + paths::utf8(base));
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave folders without permissions behind; give them back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + paths::utf8(path));
    }
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace orva::test
