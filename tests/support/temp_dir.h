#pragma once

#include <filesystem>
#include <string_view>

namespace orva::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `path` exactly, creating parent folders.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// The bytes of `path`; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace orva::test
