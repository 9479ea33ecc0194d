/*
 * Detects a changed file in two stages: a cheap stamp of size and time, then a SHA-256 digest of
 * the bytes. record() sets the state that check() compares against.
 */
#include "app/core/disk_baseline.h"

#include <exception>
#include <system_error>

#include "orva_core/hash.h"
#include "orva_core/text_file.h"

namespace fs = std::filesystem;

namespace quillbox {

std::optional<DiskBaseline::Stamp> DiskBaseline::stamp_of(const fs::path& file) {
    std::error_code error;
    Stamp stamp;
    stamp.size = fs::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    stamp.modified = fs::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    return stamp;
}

void DiskBaseline::record(const fs::path& file) {
    file_ = file;
    // Stamped before reading: a write in between leaves an outdated stamp, so check() reads the
    // file again instead of missing the change.
    stamp_ = stamp_of(file);
    digest_.clear();
    if (!stamp_) {
        return;
    }
    try {
        digest_ = orva::hash::sha256_hex(orva::text_file::read_bytes(file));
    } catch (const std::exception&) {
        stamp_.reset();
    }
}

void DiskBaseline::clear() {
    file_.reset();
    stamp_.reset();
    digest_.clear();
}

DiskChange DiskBaseline::check() {
    if (!file_) {
        return DiskChange::same;
    }
    std::error_code error;
    const bool exists = fs::exists(*file_, error);
    if (!exists) {
        // A file recorded as missing and still missing has not changed.
        return stamp_ ? DiskChange::missing : DiskChange::same;
    }
    const std::optional<Stamp> now = stamp_of(*file_);
    if (!now) {
        return DiskChange::unreadable;
    }
    if (stamp_ && *now == *stamp_) {
        return DiskChange::same;
    }
    std::string digest;
    try {
        digest = orva::hash::sha256_hex(orva::text_file::read_bytes(*file_));
    } catch (const std::exception&) {
        return DiskChange::unreadable;
    }
    // Without a stamp the file was recorded as missing, so its appearance counts as a change.
    if (stamp_ && digest == digest_) {
        stamp_ = now;  // rewritten with the same bytes: no need to read it again next time
        return DiskChange::same;
    }
    // The baseline stays as it was, so later checks keep reporting the change until record() or
    // clear().
    return DiskChange::changed;
}

}  // namespace quillbox
