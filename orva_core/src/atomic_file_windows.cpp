// The Windows side of replacing a file: a new file beside it, written, flushed and moved over
// it with MoveFileExW.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "orva_core/atomic_file.h"
#include "orva_core/path_forms.h"
#include "orva_core/uuid.h"

namespace fs = std::filesystem;

namespace orva::atomic_file {

namespace {

// Attempts in all, each with a new random name, before a taken name counts as a failure.
constexpr int NAME_ATTEMPTS = 16;

// Another program that holds the target open (a virus scanner, an indexer, an editor reading
// it) makes the move fail for a moment: Windows programs try again for about a second.
constexpr int MOVE_ATTEMPTS = 20;
// The pause falls only between attempts: 19 pauses of 50 ms, about 0.95 s before the move is given
// up.
constexpr DWORD MOVE_PAUSE_MS = 50;

// A lasting lack of rights also reports ERROR_ACCESS_DENIED, so such a move fails only after all
// the attempts.
bool is_transient(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_LOCK_VIOLATION;
}

// Moves `from` over `to`; the error of the last attempt when every attempt failed.
DWORD move_over(const fs::path& from, const fs::path& to) {
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < MOVE_ATTEMPTS; ++attempt) {
        if (attempt > 0) {
            Sleep(MOVE_PAUSE_MS);
        }
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ERROR_SUCCESS;
        }
        // Read at once, before another system call can overwrite it; an error that waiting cannot
        // cure ends the loop.
        error = GetLastError();
        if (!is_transient(error)) {
            break;
        }
    }
    return error;
}

std::string system_message(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

// The promise in the message holds because each call comes before the move has succeeded: until
// then only the temporary file has been touched.
[[noreturn]] void fail(const fs::path& path, const std::string& step, DWORD error) {
    throw std::runtime_error("cannot write " + paths::utf8(path) + ": " + step + " failed (" +
                             system_message(error) + "); the file is unchanged");
}

// Cleans up on every way out, exceptions included. The handle is closed before the deletion,
// because the file was opened without sharing and cannot be deleted while it is open.
struct TemporaryFile {
    fs::path path;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool moved = false;
    ~TemporaryFile() {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
        if (!moved && !path.empty()) {
            DeleteFileW(path.c_str());
        }
    }
};

// The file is made in the target's own folder, so the later move stays on one volume; MoveFileExW
// is not given the flag that would let it copy to another.
void create_temporary(const fs::path& path, const fs::path& target, TemporaryFile& temporary) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        fs::path name = L".";
        name += target.filename().native();
        name += paths::from_utf8("." + uuid::v4().substr(0, 8) + ".tmp").native();
        temporary.path = folder / name;
        // CREATE_NEW fails when the name exists, so no other file is ever opened or truncated
        // here.
        temporary.handle = CreateFileW(temporary.path.c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (temporary.handle != INVALID_HANDLE_VALUE) {
            return;
        }
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    // The last name tried was not created here and may be another program's file; an empty path
    // keeps the destructor from deleting it.
    temporary.path.clear();
    fail(path, "creating a temporary file in " + paths::utf8(folder), error);
}

}  // namespace

// The order matters: create, write, flush, close, copy the attributes, move. An exception from
// `produce` or from a step before the move leaves the target as it was, and the destructor removes
// the temporary file.
void replace_streamed(const fs::path& path, const std::function<void(const Writer&)>& produce,
                      Access) {
    const fs::path target = write_target(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw std::runtime_error("cannot write " + paths::utf8(path) + ": it is a folder");
    }

    TemporaryFile temporary;
    create_temporary(path, target, temporary);
    const std::string temporary_name = paths::utf8(temporary.path);
    produce([&](std::string_view bytes) {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            // WriteFile counts in a DWORD, so a longer piece goes in parts of at most 1 GiB: 2.5
            // GiB takes parts of 1, 1 and 0.5 GiB.
            const DWORD piece = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
            DWORD written = 0;
            // Writing nothing counts as a failure too, or the loop would never end.
            if (!WriteFile(temporary.handle, data, piece, &written, nullptr) || written == 0) {
                fail(path, "writing the temporary file " + temporary_name, GetLastError());
            }
            data += written;
            left -= written;
        }
    });
    if (!FlushFileBuffers(temporary.handle)) {
        fail(path, "flushing " + temporary_name + " to the disk", GetLastError());
    }
    // Closed before the move, which the unshared handle would block; the reset below keeps the
    // destructor from closing it a second time.
    CloseHandle(temporary.handle);
    temporary.handle = INVALID_HANDLE_VALUE;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Hidden, read-only and the other flags are the file's own and stay.
        SetFileAttributesW(temporary.path.c_str(), attributes);
    }
    if (const DWORD error = move_over(temporary.path, target); error != ERROR_SUCCESS) {
        fail(path, "moving " + temporary_name + " over " + paths::utf8(target), error);
    }
    // The temporary name is gone now, so the destructor has nothing to delete.
    temporary.moved = true;
}

}  // namespace orva::atomic_file
