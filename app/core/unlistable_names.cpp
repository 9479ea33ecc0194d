/*
 * Collects the entries of a folder whose file names fail a UTF-8 check, then words one note about
 * that list. The two functions share no state: the caller passes the found entries on, and the
 * first of them is the one named.
 */
#include "app/core/unlistable_names.h"

#include <system_error>

#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"

namespace fs = std::filesystem;

namespace quillbox {

std::vector<fs::path> unlistable_entries(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    // Opening and stepping both report through `error`; a failure partway ends the loop and keeps
    // what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // On systems whose names are UTF-16 the text is always UTF-8.
        if (!orva::text_file::is_valid_utf8(orva::paths::utf8(it->path().filename()))) {
            found.push_back(it->path());
        }
    }
    return found;
}

std::string unlistable_note(const fs::path& folder, const std::vector<fs::path>& entries) {
    if (entries.empty()) {
        return {};
    }
    const std::string first =
        orva::text_file::decode_lossy(orva::paths::utf8(entries.front().filename()));
    if (entries.size() == 1) {
        return first + " in " + orva::paths::utf8(folder) +
               " is not shown in the tree: its name is not UTF-8";
    }
    // Three entries give the first name "and 2 more".
    return first + " and " + std::to_string(entries.size() - 1) + " more in " +
           orva::paths::utf8(folder) + " are not shown in the tree: their names are not UTF-8";
}

}  // namespace quillbox
