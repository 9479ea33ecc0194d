/*
 * Walks one folder with opendir and readdir, telling each entry's kind and, for files, size and
 * time. The constructor opens the folder; each call of next moves to an entry and examines it,
 * filling the State that the accessors return. Look-ups and openings go through the open folder's
 * descriptor and the bare name, so they still reach the same folder if it is renamed. The name
 * belongs to the listing, so a view of it is good only until the next call or the reader's end.
 */
#include "orva_core/folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "file_facts_posix.h"
#include "orva_core/path_forms.h"

namespace orva {

struct FolderReader::State {
    std::filesystem::path folder;
    DIR* dir = nullptr;
    std::string_view name;  // points into the listing's own entry
    EntryKind kind = EntryKind::unexamined;
    bool link = false;
    // Not reset between entries: for a kind other than file it may still hold an earlier entry's
    // values.
    FileFacts facts{};

    // Asks the system what the entry is, through the folder (links followed, as stat does).
    void examine_followed() {
        struct stat found {};
        // The system ends d_name with a zero byte, so the view's data can be passed as a C string.
        if (::fstatat(::dirfd(dir), name.data(), &found, 0) != 0) {
            // A link whose target is missing ends here, with link still true.
            kind = EntryKind::unexamined;
        } else if (S_ISDIR(found.st_mode)) {
            kind = link ? EntryKind::folder_link : EntryKind::folder;
        } else {
            kind = EntryKind::file;
            facts = file_facts_of(found);
        }
    }

    // The listing tells most entries' kind; only files, links and the entries of file systems
    // that tell nothing cost a look-up.
    void examine(unsigned char type) {
        link = type == DT_LNK;
        if (type == DT_DIR) {
            kind = EntryKind::folder;
            return;
        }
        if (type == DT_UNKNOWN) {
            struct stat own {};
            if (::fstatat(::dirfd(dir), name.data(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
                kind = EntryKind::unexamined;
                return;
            }
            // A link goes on to the followed look-up, since own describes the link and not its
            // target.
            link = S_ISLNK(own.st_mode);
            if (!link) {
                kind = S_ISDIR(own.st_mode) ? EntryKind::folder : EntryKind::file;
                facts = file_facts_of(own);
                return;
            }
        }
        examine_followed();
    }
};

FolderReader::FolderReader(const std::filesystem::path& folder)
    : state_(std::make_unique<State>()) {
    state_->folder = folder;
    state_->dir = ::opendir(folder.c_str());
}

FolderReader::~FolderReader() {
    if (state_->dir != nullptr) {
        ::closedir(state_->dir);
    }
}

bool FolderReader::is_open() const {
    return state_->dir != nullptr;
}

bool FolderReader::next() {
    if (state_->dir == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(state_->dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        state_->name = name;
        state_->examine(entry->d_type);
        return true;
    }
    return false;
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
    return state_->folder / std::string(state_->name);
}

std::string FolderReader::read_text_prefix(std::size_t max_chars,
                                           text_file::InvalidBytes invalid) const {
    const auto fail = [&] {
        return std::runtime_error("cannot read " + paths::utf8(path()) + ": " +
                                  std::strerror(errno));
    };
    // The kind alone is not enough: file covers whatever is not a folder, pipes and devices
    // included.
    if (state_->kind != EntryKind::file || !state_->facts.regular) {
        throw std::runtime_error("cannot read " + paths::utf8(path()) + ": not a regular file");
    }
    // Without blocking: had a pipe taken the file's place since it was examined, its opening
    // would wait for a writer.
    const int fd = ::openat(::dirfd(state_->dir), state_->name.data(),
                            O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        throw fail();
    }
    // The descriptor is a plain int that nothing closes by itself, so the normal way out and the
    // catch must each close it.
    try {
        std::string text = text_file::read_text_prefix(
            [&](char* buffer, std::size_t size) {
                // One read may give fewer bytes than asked, and only 0 marks the end, so the loop
                // goes on until the buffer is full. If 4096 are wanted and 1000 come, the next
                // read asks for 3096 at offset 1000.
                std::size_t total = 0;
                while (total < size) {
                    const ssize_t got = ::read(fd, buffer + total, size - total);
                    if (got == 0)
                        break;
                    if (got < 0) {
                        if (errno == EINTR)
                            continue;
                        throw fail();
                    }
                    total += static_cast<std::size_t>(got);
                }
                return total;
            },
            max_chars, invalid);
        ::close(fd);
        return text;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

}  // namespace orva
