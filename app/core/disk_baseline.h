#pragma once

// What the file in the editor held on disk when the editor's text was last in step with it
// (loaded, saved, or a change the user chose to keep their text over), so that a change by
// another program (git, a formatter, another editor) is noticed rather than overwritten.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quillbox {

enum class DiskChange {
    same,        // the file holds the bytes recorded (touched or rewritten alike counts as same)
    changed,     // the file holds other bytes
    missing,     // no file at the path: deleted, or renamed away
    unreadable,  // there is a file, but it cannot be read now
};

class DiskBaseline {
public:
    // Records what `file` holds now. A file that cannot be read is recorded as missing.
    void record(const std::filesystem::path& file);

    // Forgets the file: check() answers `same` until the next record().
    void clear();

    // Compares the file with what was recorded. Cheap when the file's size and modification
    // time are as recorded; otherwise the file is read and its bytes compared by digest.
    // Never throws.
    DiskChange check();

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stamp_of(const std::filesystem::path& file);

    std::optional<std::filesystem::path> file_;
    std::optional<Stamp> stamp_;  // none: the file was missing
    std::string digest_;
};

}  // namespace quillbox
