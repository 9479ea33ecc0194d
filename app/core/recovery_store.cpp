/*
 * Keeps one recovery file per edited path in a single folder and finds them again after a restart.
 * The store holds no list of its own: path_for derives the file's name from the path each time, so
 * write, remove and find_for agree on it without an index. Both find methods hand files to
 * read_into, which either collects the parsed text or renames the file out of the way and records
 * why.
 */
#include "app/core/recovery_store.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "orva_client_sdk/store/store_paths.h"
#include "orva_core/hash.h"
#include "orva_core/path_forms.h"
#include "orva_core/private_file.h"
#include "orva_core/text_file.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

constexpr std::string_view EXTENSION = ".recovery";
constexpr std::string_view DAMAGED_EXTENSION = ".damaged";
// 32 hex digits are the first 128 bits of the SHA-256 digest.
constexpr std::size_t NAME_DIGITS = 32;

void make_owner_only_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create the recovery folder " + orva::paths::utf8(folder) +
                                 ": " + error.message());
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
}

}  // namespace

fs::path recovery_folder(const fs::path& config_dir) {
    return config_dir / orva::data_dir_name / RECOVERY_DIR_NAME;
}

fs::path RecoveryStore::path_for(const fs::path& file) const {
    const std::string digest = orva::hash::sha256_hex(orva::paths::utf8(file));
    return folder_ / (digest.substr(0, NAME_DIGITS) + std::string(EXTENSION));
}

void RecoveryStore::write(const fs::path& file, std::string_view text) const {
    make_owner_only_folder(folder_);
    const std::string header = recovery_header(file, clock_.utc_now(), text.size());
    // The two pieces are views, so a large text is not copied just to put the header before it.
    const std::string_view pieces[] = {header, text};
    orva::private_file::write(path_for(file), pieces);
}

void RecoveryStore::remove(const fs::path& file) const {
    std::error_code ignored;
    fs::remove(path_for(file), ignored);
}

void RecoveryStore::read_into(const fs::path& recovery_file, FoundRecoveries& found) const {
    std::string reason;
    try {
        found.texts.push_back(parse_recovery(orva::text_file::read_bytes(recovery_file)));
        return;
    } catch (const std::exception& error) {
        // Kept in a string because the exception, and the text what() points to, end with this
        // handler.
        reason = error.what();
    }
    fs::path aside = recovery_file;
    // "x.recovery" becomes "x.recovery.damaged". Its extension is then ".damaged", which is why
    // find_all passes it over from now on.
    aside += DAMAGED_EXTENSION;
    std::error_code error;
    fs::rename(recovery_file, aside, error);
    found.damaged.push_back({error ? recovery_file : aside, reason});
}

FoundRecoveries RecoveryStore::find_for(const fs::path& file) const {
    FoundRecoveries found;
    const fs::path recovery_file = path_for(file);
    std::error_code error;
    if (fs::is_regular_file(recovery_file, error)) {
        read_into(recovery_file, found);
    }
    // A digest shared by two paths is as good as impossible; a file of another path is not
    // this file's all the same.
    std::erase_if(found.texts, [&](const RecoveredText& r) { return r.file != file; });
    return found;
}

FoundRecoveries RecoveryStore::find_all() const {
    FoundRecoveries found;
    std::error_code error;
    std::vector<fs::path> files;
    // The paths are gathered before any file is read, because read_into may rename entries, and
    // changing a folder during its listing leaves open what the listing shows. A missing folder
    // sets `error` at once and the loop never runs.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == EXTENSION && it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    for (const fs::path& recovery_file : files) {
        read_into(recovery_file, found);
    }
    std::stable_sort(
        found.texts.begin(), found.texts.end(),
        [](const RecoveredText& a, const RecoveredText& b) { return a.saved_at > b.saved_at; });
    return found;
}

}  // namespace quillbox
