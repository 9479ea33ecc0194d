// The system's own listing gives each entry's facts, but those of a link are the link's: each
// file is examined by its path through file_facts, as elsewhere on Windows.

#include "orva_core/folder_reader.h"

#include <optional>
#include <system_error>

#include "orva_core/path_forms.h"

namespace orva {

// Holds the walk's position and the current entry's values. The constructor sets open; started
// tells next whether the iterator already stands on an entry it has returned; done keeps next at
// false once the listing has ended or failed.
struct FolderReader::State {
    std::filesystem::directory_iterator entries;
    bool open = false;
    bool started = false;
    bool done = false;
    std::filesystem::path path;
    std::string name;
    EntryKind kind = EntryKind::unexamined;
    bool link = false;
    FileFacts facts{};

    void examine() {
        std::error_code error;
        // symlink_status looks at the entry itself and is_directory at what it leads to, so a link
        // to a folder becomes folder_link.
        link = std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
        if (std::filesystem::is_directory(path, error)) {
            kind = link ? EntryKind::folder_link : EntryKind::folder;
            return;
        }
        const std::optional<FileFacts> found = file_facts(path);
        kind = found ? EntryKind::file : EntryKind::unexamined;
        // Without new facts the earlier file's stay, so they count only while kind is file.
        if (found) {
            facts = *found;
        }
    }
};

FolderReader::FolderReader(const std::filesystem::path& folder)
    : state_(std::make_unique<State>()) {
    std::error_code error;
    state_->entries = std::filesystem::directory_iterator(folder, error);
    state_->open = !error;
}

FolderReader::~FolderReader() = default;

bool FolderReader::is_open() const {
    return state_->open;
}

bool FolderReader::next() {
    State& state = *state_;
    if (!state.open || state.done) {
        return false;
    }
    std::error_code error;
    // A fresh directory_iterator already stands on the first entry, so stepping before the first
    // return would skip it.
    if (state.started) {
        state.entries.increment(error);
    }
    state.started = true;
    // A failed step ends the walk just as the last entry does; a default-built iterator is the end
    // mark.
    if (error || state.entries == std::filesystem::directory_iterator()) {
        state.done = true;
        return false;
    }
    state.path = state.entries->path();
    // Kept as a string of its own, so the view that name returns holds until next replaces it.
    state.name = paths::utf8(state.path.filename());
    state.examine();
    return true;
}

std::string_view FolderReader::name() const {
    return state_->name;
}

EntryKind FolderReader::kind() const {
    return state_->kind;
}

bool FolderReader::is_link() const {
    return state_->link;
}

const FileFacts& FolderReader::facts() const {
    return state_->facts;
}

std::filesystem::path FolderReader::path() const {
    return state_->path;
}

std::string FolderReader::read_text_prefix(std::size_t max_chars,
                                           text_file::InvalidBytes invalid) const {
    return text_file::read_text_prefix(state_->path, max_chars, invalid);
}

}  // namespace orva
