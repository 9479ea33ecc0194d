#pragma once

// A console program's arguments and output as UTF-8, whatever the system's code page.

#include <string>
#include <vector>

namespace orva::command_line {

// The program's arguments, argv[0] first, as UTF-8 text. On Windows main's narrow argv holds
// them in the ANSI code page, which loses every character outside it: they are read again
// from the wide command line. Elsewhere argv is taken as it is.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Makes the console show UTF-8 output as text where it has a code page of its own (Windows);
// elsewhere does nothing.
void use_utf8_console();

#ifdef _WIN32
// The command line, as UTF-16, that a program's C runtime on Windows splits back into `argv`:
// each argument quoted where it needs it, by the rules of CommandLineToArgvW. An argument
// that is not UTF-8 is converted with replacement characters.
std::wstring windows_command_line(const std::vector<std::string>& argv);
#endif

}  // namespace orva::command_line
