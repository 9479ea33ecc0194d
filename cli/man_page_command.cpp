// `orva man-page`: the manual page orva(1), written from the command tree itself, as the
// completion scripts are, so that it lists every command, option and exit code there is. The
// build installs its output; the command is hidden from the help.

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/command_tree.h"
#include "cli/exit_codes.h"
#include "orva_core/man_page.h"
#include "quillbox_build/build_info.h"

namespace orva::cli {

namespace {

namespace roff = man_page;

// An option that takes no value, such as --quiet, expects 0 items at most, and so gets no type
// name after it.
bool is_flag(const CLI::Option& option) {
    return option.get_items_expected_max() == 0;
}

// "--dest TEXT", "-q, --quiet", "PATH": the option as a call writes it, in roff.
std::string option_form(const CLI::Option& option) {
    // An option may have a positional name and dashed names at once; nonpositional() is then true,
    // and the dashed names are the ones written.
    if (option.get_positional() && !option.nonpositional()) {
        return roff::italic(option.get_name());
    }
    std::string names;
    for (const std::string& name : option.get_snames()) {
        names += (names.empty() ? "" : ", ") + roff::bold("-" + name);
    }
    for (const std::string& name : option.get_lnames()) {
        names += (names.empty() ? "" : ", ") + roff::bold("--" + name);
    }
    if (!is_flag(option)) {
        // For --config-dir this is the DIR that add_options sets, which gives "--config-dir DIR".
        names += " " + roff::italic(option.get_type_name());
    }
    return names;
}

// The command's call: its words, its required arguments, its options in brackets.
std::string usage(const ListedCommand& listed) {
    // The top level has no words, and testing for that avoids a trailing space after orva. The
    // words db and ready give "orva db ready".
    std::string line = roff::bold(
        joined(listed.words, " ").empty() ? "orva" : "orva " + joined(listed.words, " "));
    for (const CLI::Option* option : listed_options(*listed.command)) {
        // The whole list of long names is compared, so an option that had help beside another long
        // name would still be listed.
        if (option->get_lnames() == std::vector<std::string>{"help"}) {
            continue;  // every command has it
        }
        const std::string form = option_form(*option);
        // `conversations add` shows ID, ROLE and CONTENT bare, while `conversations new` shows
        // [TITLE].
        line += " " + (option->get_required() ? form : "[" + form + "]");
    }
    if (!listed_subcommands(*listed.command).empty()) {
        line += " " + roff::italic("COMMAND");
    }
    return line;
}

// Unlike the lists under each command, this one does not skip --help: it is described once, among
// the global options.
std::string options_of(const CLI::App& command) {
    std::string body;
    for (const CLI::Option* option : listed_options(command)) {
        body += roff::tagged(option_form(*option), option->get_description());
    }
    return body;
}

std::string commands_section(const CLI::App& app) {
    std::string body;
    for (const ListedCommand& listed : every_listed_command(app)) {
        // The top level is already covered by the synopsis and the global options.
        if (listed.words.empty()) {
            continue;
        }
        // The quotes make the whole call one heading. The .br below ends the usage line; without
        // it roff would fill the description into the same line.
        body += ".SS \"" + roff::escape("orva " + joined(listed.words, " ")) + "\"\n";
        body += usage(listed) + "\n.br\n" + roff::escape(listed.command->get_description()) + "\n";
        for (const CLI::Option* option : listed_options(*listed.command)) {
            if (option->get_lnames() != std::vector<std::string>{"help"}) {
                body += roff::tagged(option_form(*option), option->get_description());
            }
        }
    }
    return body;
}

// Reads the same table as the help's footer, so a code added there appears in both.
std::string exit_status_section() {
    std::string body;
    for (const ExitCode& exit : EXIT_CODES) {
        body += roff::tagged(roff::bold(std::to_string(exit.code)), exit.meaning);
    }
    return body;
}

std::string page(const CLI::App& app) {
    roff::Page page;
    page.name = "orva";
    page.summary = "the command line of the ORVA suite's client SDK";
    page.version = std::string("orva ") + quillbox_build::VERSION;
    page.date = quillbox_build::RELEASE_DATE;
    // An entry with no words stands for orva itself. The dots after COMMAND stand for what the
    // chosen command takes.
    page.synopsis = usage({{}, &app}) + " ...\n";
    std::string description = roff::paragraph(app.get_description());
    description += roff::paragraph(
        "Maps and lists are printed on standard output as JSON, single values as plain text; "
        "errors go to standard error. Long work (a project scan, a vault backup or restore, an "
        "ingest, a sync push or pull) shows its progress on standard error when that is a "
        "terminal, unless --quiet is given. orva help COMMAND prints the help of a command, as "
        "orva COMMAND --help does.");
    // The order here is the order handed to the page writer. The last body is ready-made roff,
    // where .BR sets its arguments in bold and roman by turns.
    page.sections = {
        {"DESCRIPTION", description},         {"GLOBAL OPTIONS", options_of(app)},
        {"COMMANDS", commands_section(app)},  {"EXIT STATUS", exit_status_section()},
        roff::configuration_folder_section(), roff::files_section(),
        roff::environment_section(),          {"SEE ALSO", ".BR quillbox (1)\n"},
    };
    return roff::write(page);
}

}  // namespace

void add_man_page_command(CLI::App& app) {
    // The page is built in the callback because add_orva_commands calls this before it adds the
    // acting commands: a page made here would lack them.
    app.add_subcommand("man-page", "the manual page orva(1)")
        ->group("")  // for the build, not for users
        ->callback([&app] { std::cout << page(app); });
}

}  // namespace orva::cli
