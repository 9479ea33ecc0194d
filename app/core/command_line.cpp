#include "app/core/command_line.h"

#include <system_error>

#include "orva_core/path_forms.h"
#include "quillbox_build/build_info.h"

namespace quillbox {

namespace {

// The folder named by `argument`, made absolute; sets `why_not` when it is no folder to open.
std::filesystem::path folder_from(const std::string& argument, std::string& why_not) {
    std::filesystem::path folder = orva::paths::from_utf8(argument);
    std::error_code error;
    if (!folder.empty()) {
        folder = std::filesystem::absolute(folder, error);
    }
    if (folder.empty() || error || !std::filesystem::is_directory(folder, error)) {
        why_not = "not a folder: '" + orva::paths::utf8(folder) + "'";
    }
    return folder;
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
            std::string why_not;
            call.folder = folder_from(argument, why_not);
            if (call.error.empty()) {
                call.error = why_not;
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
