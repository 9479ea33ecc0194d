#pragma once

// Replacing a file so that a failure part way can never leave it torn: the new bytes go to a
// temporary file in the same folder, which is flushed to the disk and then renamed over the
// file in one step.

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace orva::atomic_file {

// Who may read and write the replaced file: whoever could before (a new file gets the usual
// default), or its owner alone (mode 0600 on POSIX systems; on Windows the user's profile
// folder already keeps other users out).
enum class Access { as_before, owner_only };

// The file that a write to `path` reaches: `path` itself, or for a link the file it leads to,
// followed link by link (the last target need not exist yet). Throws std::runtime_error
// naming `path` when the links go round in a loop or cannot be read.
std::filesystem::path write_target(const std::filesystem::path& path);

// Replaces the file that `path` reaches (see write_target) with exactly the bytes of
// `pieces`, one after another (so that a large text and its header need not be joined in
// memory first), keeping its
// permission bits (and, where the system lets this process, its owner and group). A link stays
// a link. When any step fails (creating, writing or flushing the temporary file, the rename),
// the temporary file is removed, the file is left byte for byte as it was, and
// std::runtime_error names the path and the step that failed with the system's reason. A
// folder, or anything else that is not a regular file, is refused as such. The folder must
// let this process create files in it. The replaced file is a new file: another hard link
// to the old one keeps the old content.
void replace(const std::filesystem::path& path, std::span<const std::string_view> pieces,
             Access access = Access::as_before);

// Takes the bytes of a replacement, piece by piece.
using Writer = std::function<void(std::string_view)>;

// The same as replace, with the bytes that `produce` hands, piece by piece, to the writer it
// is given: a large copy need never be held in memory whole. An exception that `produce`
// throws removes the temporary file, leaves the file as it was and reaches the caller as it
// is.
void replace_streamed(const std::filesystem::path& path,
                      const std::function<void(const Writer&)>& produce,
                      Access access = Access::as_before);

// The same with the bytes in one piece.
inline void replace(const std::filesystem::path& path, std::string_view bytes,
                    Access access = Access::as_before) {
    replace(path, std::span<const std::string_view>(&bytes, 1), access);
}

}  // namespace orva::atomic_file
