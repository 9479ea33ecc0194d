/*
 * Copies argv byte for byte, without checking its encoding, and leaves the console alone.
 */
#include "orva_core/command_line.h"

namespace orva::command_line {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void use_utf8_console() {}

}  // namespace orva::command_line
