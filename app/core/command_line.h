#pragma once

// The editor's command line: `quillbox [--version] [--help] [FOLDER]`. A launcher or a file
// manager hands over the folder to open as the project.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillbox {

struct EditorCall {
    bool version = false;                         // --version: print the version and end
    bool help = false;                            // --help or -h: print the usage and end
    std::optional<std::filesystem::path> folder;  // the folder to open, made absolute
    std::string error;                            // not empty: a wrong call, and why
};

// Reads the arguments after the program's name. Every argument is looked at, so that
// --version and --help are seen even beside arguments that the caller has not yet removed
// (the toolkit's own options, before it starts). Paths are taken as UTF-8 text; after "--"
// every argument is a folder, even one that starts with '-'. A folder that is not an existing
// directory is a wrong call.
EditorCall read_editor_call(const std::vector<std::string>& arguments);

// "quillbox <version>", for --version.
std::string version_text();

// The usage text, for --help and after a wrong call.
std::string usage_text();

}  // namespace quillbox
