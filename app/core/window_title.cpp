/*
 * Builds the title from the parts present, each adding its own separator, so the application title
 * stands alone without them; `unsaved` matters only beside a file name.
 */
#include "app/core/window_title.h"

namespace quillbox {

std::string window_title(std::string_view file_name, bool unsaved, std::string_view project_name) {
    constexpr std::string_view separator = " \u2014 ";
    std::string title;
    if (!file_name.empty()) {
        title.append(file_name).append(unsaved ? UNSAVED_MARK : "").append(separator);
    }
    if (!project_name.empty()) {
        title.append(project_name).append(separator);
    }
    return title.append(APPLICATION_TITLE);
}

}  // namespace quillbox
