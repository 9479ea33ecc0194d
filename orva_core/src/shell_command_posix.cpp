/*
 * Passes the whole command to /bin/sh as one unsplit argument.
 */
#include "orva_core/shell_command.h"

namespace orva::shell_command {

std::vector<std::string> argv(std::string_view command) {
    return {"/bin/sh", "-c", std::string(command)};
}

}  // namespace orva::shell_command
