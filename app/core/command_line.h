#pragma once

// The editor's command line: `quillbox [--version] [--help] [--wait] [FOLDER] [FILE...]`. A
// launcher or a file manager hands over the folder to open as the project, a shell or git
// (as $EDITOR) the files to open.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

struct EditorCall {
    bool version = false;  // --version: print the version and end
    bool help = false;     // --help or -h: print the usage and end
    bool wait = false;     // --wait: the program ends once the files' tabs are closed
    // The folder to open as the project, made absolute: the one given first, else the git
    // top level of the first file, else that file's folder. None: reopen the last session.
    std::optional<std::filesystem::path> folder;
    std::vector<std::filesystem::path> files;  // the files to open, made absolute
    std::string error;                         // not empty: a wrong call, and why
};

// Reads the arguments after the program's name. Every argument is looked at, so that
// --version and --help are seen even beside arguments that the caller has not yet removed
// (the toolkit's own options, before it starts). Paths are taken as UTF-8 text; after "--"
// every argument is a path, even one that starts with '-'. Only the first path may be a
// folder; every other must be an existing regular file. A relative file after a folder is
// looked for in that folder first, then in the working directory. --wait needs a file.
EditorCall read_editor_call(const std::vector<std::string>& arguments);

// The folder of the git work tree that holds `file` (the nearest folder above it with a
// ".git" entry), else the file's own folder.
std::filesystem::path project_of_file(const std::filesystem::path& file);

// "quillbox <version>", for --version.
std::string version_text();

// The usage text, for --help and after a wrong call.
std::string usage_text();

}  // namespace quillbox
