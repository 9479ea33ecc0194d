#pragma once

// The editor's manual page, quillbox(1), written at build time from the table of its command
// line below, so that the page and the program take the same options.

#include <string>
#include <vector>

namespace quillbox {

struct EditorArgument {
    std::vector<std::string> names;  // {"--help", "-h"}; a positional argument's one name
    std::string description;
    bool positional = false;
};

// What read_editor_call takes, in the order the page lists it.
const std::vector<EditorArgument>& editor_arguments();

// The page in the man(7) macros.
std::string editor_man_page();

}  // namespace quillbox
