/*
 * Sorts each argument into an option or a path and gathers the result in one EditorCall. take_path
 * tests a path against the disk, then stores it as a folder or a file, or returns an error text.
 * The project is derived last, from the first file, when no folder was given. Errors are collected
 * instead of thrown, and relative paths depend on the working directory at the time of the call.
 */
#include "app/core/command_line.h"

#include <system_error>

#include "orva_core/path_forms.h"
#include "quillbox_build/build_info.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

// lexically_normal folds "." and ".." by text alone, without following symbolic links:
// "/p/src/../a.c" becomes "/p/a.c". An empty path, or one that cannot be made absolute, comes back
// as given.
fs::path absolute_of(const fs::path& path) {
    std::error_code error;
    fs::path made = path.empty() ? path : fs::absolute(path, error);
    return error ? path : made.lexically_normal();
}

bool is_folder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

bool is_file(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// Where a path argument after the folder leads: into the folder when it is there, else from
// the working directory.
fs::path file_path(const fs::path& given, const std::optional<fs::path>& folder) {
    // With folder /p, "src/a.c" means /p/src/a.c if that is a regular file; otherwise it is
    // resolved against the working directory, even if nothing is there, and the caller reports it.
    if (folder && given.is_relative() && is_file(*folder / given)) {
        return absolute_of(*folder / given);
    }
    return absolute_of(given);
}

// Takes one path argument into `call`; returns why it cannot be taken, or "".
std::string take_path(EditorCall& call, const std::string& argument, bool first) {
    const fs::path given = orva::paths::from_utf8(argument);
    if (first && is_folder(given)) {
        call.folder = absolute_of(given);
        return "";
    }
    const fs::path file = file_path(given, call.folder);
    if (is_file(file)) {
        call.files.push_back(file);
        return "";
    }
    if (is_folder(file)) {
        return "one folder at most, and only first: not also '" + orva::paths::utf8(file) + "'";
    }
    return (first ? "not a folder or file: '" : "not a file: '") + orva::paths::utf8(file) + "'";
}

}  // namespace

EditorCall read_editor_call(const std::vector<std::string>& arguments) {
    EditorCall call;
    bool options_ended = false;
    bool first_path = true;
    // Keeps the first reason only. An empty `why`, which take_path returns on success, leaves the
    // error empty, so its result can be passed in unchecked.
    auto fail = [&call](std::string why) {
        if (call.error.empty()) {
            call.error = std::move(why);
        }
    };
    for (const std::string& argument : arguments) {
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && argument == "--version") {
            call.version = true;
        } else if (!options_ended && (argument == "--help" || argument == "-h")) {
            call.help = true;
        } else if (!options_ended && argument == "--wait") {
            call.wait = true;
        } else if (!options_ended && argument.size() > 1 && argument.front() == '-') {
            // A lone "-" is too short to count as an option and is read as a path.
            fail("unknown option " + argument);
        } else {
            fail(take_path(call, argument, first_path));
            // Cleared even when the path was refused, so a folder after a bad first path is
            // refused as well.
            first_path = false;
        }
    }
    if (call.wait && call.files.empty()) {
        fail("--wait needs a file to wait for");
    }
    // Waits until the loop is over: a folder set earlier would make file_path look for later
    // relative files there instead of in the working directory.
    if (!call.folder && !call.files.empty()) {
        call.folder = project_of_file(call.files.front());
    }
    return call;
}

fs::path project_of_file(const fs::path& file) {
    const fs::path folder = absolute_of(file).parent_path();
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        std::error_code error;
        // Any entry named ".git" counts, not just a directory, because linked work trees and
        // submodules have a file there. With /w/p/.git present, /w/p/src/a.c gives /w/p.
        if (fs::exists(at / ".git", error)) {
            return at;
        }
        // The parent of a root is the root itself, so the loop would not end without this.
        if (at == at.root_path()) {
            break;
        }
    }
    return folder;
}

std::string version_text() {
    return std::string("quillbox ") + quillbox_build::VERSION;
}

std::string usage_text() {
    return "Usage: quillbox [--version] [--help] [--wait] [FOLDER] [FILE...]\n"
           "Opens the editor. With FOLDER, opens that folder as the project; with FILEs, opens\n"
           "them (the project is the first file's git work tree, else its folder, unless\n"
           "FOLDER is given). Without either, reopens the last project and its files.\n"
           "--wait: ends once the tabs of the FILEs are closed (for $EDITOR).\n";
}

}  // namespace quillbox
