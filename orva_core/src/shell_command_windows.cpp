#include "orva_core/shell_command.h"

namespace orva::shell_command {

// /d skips the AutoRun commands of the registry, /s keeps the quotes of the command as given.
std::vector<std::string> argv(std::string_view command) {
    return {"cmd.exe", "/d", "/s", "/c", std::string(command)};
}

}  // namespace orva::shell_command
