/*
 * Finds the file a write is really meant for and turns a write of ready pieces into a streamed
 * one. replace hands its pieces to replace_streamed, which calls write_target first, so a symbolic
 * link stays in place and the file it leads to is replaced.
 */
#include "orva_core/atomic_file.h"

#include <stdexcept>
#include <system_error>

#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace orva::atomic_file {

namespace {

// As many links as the systems themselves follow before they give up.
constexpr int MAX_LINKS = 40;

}  // namespace

fs::path write_target(const fs::path& path) {
    fs::path target = path;
    for (int links = 0;; ++links) {
        std::error_code error;
        // A missing file is no link either, so a dangling link yields the name it points to.
        if (!fs::is_symlink(fs::symlink_status(target, error))) {
            return target;
        }
        // A chain of 40 links still resolves; one more throws.
        if (links == MAX_LINKS) {
            throw std::runtime_error("cannot write " + paths::utf8(path) +
                                     ": its links go round in a loop");
        }
        fs::path next = fs::read_symlink(target, error);
        if (error) {
            throw std::runtime_error("cannot write " + paths::utf8(path) + ": reading the link " +
                                     paths::utf8(target) + " failed (" + error.message() + ")");
        }
        // A relative link counts from its own folder: a/b pointing to c gives a/c.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

void replace(const fs::path& path, std::span<const std::string_view> pieces, Access access) {
    replace_streamed(
        path,
        [pieces](const Writer& write) {
            for (const std::string_view piece : pieces) {
                write(piece);
            }
        },
        access);
}

}  // namespace orva::atomic_file
