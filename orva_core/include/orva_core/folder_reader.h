#pragma once

// A folder's entries read one by one, each file examined through the open folder. A scan that
// examines every file it lists spares the system walking the whole path again for each.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "orva_core/file_facts.h"
#include "orva_core/text_file.h"

namespace orva {

enum class EntryKind {
    file,         // anything but a folder, links followed; facts() holds its size and time
    folder,       // a folder, not a link to one
    folder_link,  // a link that leads to a folder
    unexamined,   // an entry that could not be examined, a broken link among them
};

class FolderReader {
public:
    // Opens `folder` for listing; is_open() tells whether it could be. Never throws.
    explicit FolderReader(const std::filesystem::path& folder);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool is_open() const;

    // Steps to the next entry, in the order the system lists them ("." and ".." never come);
    // false after the last one and when the listing fails part-way. Never throws.
    bool next();

    // The current entry: its name (the bytes the system keeps on POSIX systems, UTF-8 on
    // Windows), what it is, whether it is itself a symbolic link, and, for a file, its facts
    // as file_facts gives them.
    std::string_view name() const;
    EntryKind kind() const;
    bool is_link() const;
    const FileFacts& facts() const;
    std::filesystem::path path() const;  // the folder's path joined with the name

    // read_text_prefix of the current file, opened through the folder. A pipe or a device
    // is never opened by it. Throws std::runtime_error naming the path when the file cannot
    // be read.
    std::string read_text_prefix(std::size_t max_chars, text_file::InvalidBytes invalid) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace orva
