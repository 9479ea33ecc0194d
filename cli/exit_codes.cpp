#include "cli/exit_codes.h"

namespace orva::cli {

namespace {

constexpr std::size_t help_width = 80;

// `text` broken into lines of at most `width` characters, each after `indent`.
std::string wrapped(const std::string& text, std::size_t width, const std::string& indent) {
    std::string lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            lines += (lines.empty() ? "" : "\n" + indent) + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines + (lines.empty() ? "" : "\n" + indent) + line;
}

std::string exit_codes_text() {
    std::string text = "Exit codes:\n";
    for (const ExitCode& exit : EXIT_CODES) {
        text += "  " + std::to_string(exit.code) + "  " +
                wrapped(exit.meaning, help_width, "     ") + "\n";
    }
    return text;
}

// The same text on `command` and every command below it: worked out once, not once a command.
void set_footer_below(CLI::App& command, const std::string& footer) {
    command.footer(footer);
    for (CLI::App* sub : command.get_subcommands({})) {
        if (!sub->get_name().empty()) {  // option groups are unnamed subcommands
            set_footer_below(*sub, footer);
        }
    }
}

}  // namespace

void add_exit_codes_to_help(CLI::App& command) {
    set_footer_below(command, exit_codes_text());
}

}  // namespace orva::cli
