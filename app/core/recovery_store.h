#pragma once

// The folder of recovery files, one per file with unsaved text, under the data folder of the
// configuration directory. The files hold a user's text, so they and their folder are the
// owner's alone; each is replaced whole, never left torn.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/recovery_file.h"
#include "orva_core/clock.h"

namespace quillbox {

inline constexpr const char* RECOVERY_DIR_NAME = "recovery";

// `config_dir`/data/recovery. Creates nothing.
std::filesystem::path recovery_folder(const std::filesystem::path& config_dir);

// A recovery file that could not be read, moved aside so that it is not offered again.
struct SetAside {
    std::filesystem::path recovery_file;  // where it lies now, or where it was when it
                                          // could not be moved
    std::string reason;
};

struct FoundRecoveries {
    std::vector<RecoveredText> texts;  // newest first
    std::vector<SetAside> damaged;
};

class RecoveryStore {
public:
    // Keeps its files in `folder`; the time in each file's header is read from `clock`.
    explicit RecoveryStore(std::filesystem::path folder, orva::Clock clock = orva::Clock::system())
        : folder_(std::move(folder)), clock_(std::move(clock)) {}

    const std::filesystem::path& folder() const { return folder_; }

    // The recovery file for `file`: named after a digest of the path's text, so that any
    // path, however long or strange, maps to one plain name.
    std::filesystem::path path_for(const std::filesystem::path& file) const;

    // Keeps `text` as the unsaved text of `file`, creating the folder (owner-only) when it is
    // missing. Throws std::runtime_error naming the folder or file and the reason; an earlier
    // recovery file for `file` is then left as it was.
    void write(const std::filesystem::path& file, std::string_view text) const;

    // Removes the recovery file of `file`, if there is one. Never throws: a file that cannot
    // be removed is offered again at the next start, which loses nothing.
    void remove(const std::filesystem::path& file) const;

    // The recovery file of `file`, when there is a whole one. A damaged one is set aside and
    // reported in `damaged`.
    FoundRecoveries find_for(const std::filesystem::path& file) const;

    // Every recovery file in the folder, newest first; the damaged ones set aside (renamed
    // with ".damaged" added, and never read again) and reported. Never throws: a folder that
    // is missing or cannot be listed holds nothing.
    FoundRecoveries find_all() const;

private:
    void read_into(const std::filesystem::path& recovery_file, FoundRecoveries& found) const;

    std::filesystem::path folder_;
    orva::Clock clock_;
};

}  // namespace quillbox
