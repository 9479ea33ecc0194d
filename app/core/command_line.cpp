#include "app/core/command_line.h"

#include <system_error>

#include "orva_client_sdk/core/path_forms.h"
#include "quillbox_build/build_info.h"

namespace quillbox {

namespace {

// Why `folder` cannot be opened as the project; empty when it can.
std::string folder_error(std::filesystem::path& folder) {
    std::error_code error;
    if (!folder.empty()) {
        folder = std::filesystem::absolute(folder, error);
    }
    if (folder.empty() || error || !std::filesystem::is_directory(folder, error)) {
        return "not a folder: '" + orva::paths::utf8(folder) + "'";
    }
    return "";
}

}  // namespace

EditorCall read_editor_call(const std::vector<std::string>& arguments) {
    EditorCall call;
    bool options_ended = false;
    for (const std::string& argument : arguments) {
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && argument == "--version") {
            call.version = true;
        } else if (!options_ended && (argument == "--help" || argument == "-h")) {
            call.help = true;
        } else if (!options_ended && argument.size() > 1 && argument.front() == '-') {
            if (call.error.empty()) {
                call.error = "unknown option " + argument;
            }
        } else if (call.folder) {
            if (call.error.empty()) {
                call.error = "one folder at most, not also " + argument;
            }
        } else {
            call.folder = orva::paths::from_utf8(argument);
            if (call.error.empty()) {
                call.error = folder_error(*call.folder);
            }
        }
    }
    return call;
}

std::string version_text() {
    return std::string("quillbox ") + quillbox_build::VERSION;
}

std::string usage_text() {
    return "Usage: quillbox [--version] [--help] [FOLDER]\n"
           "Opens the editor; with FOLDER, opens that folder as the project.\n";
}

}  // namespace quillbox
