/*
 * Builds the manual page as one string of roff source. editor_man_page fills a page with the
 * build's version and date, the synopsis and the sections in reading order, then hands it to
 * roff::write. The synopsis and the OPTIONS section both loop over editor_arguments, so a new
 * entry in that table shows up in both, while the DESCRIPTION and EXIT STATUS sections are prose
 * that has to be changed by hand.
 */
#include "app/core/editor_manual.h"

#include "orva_core/man_page.h"
#include "quillbox_build/build_info.h"

namespace quillbox {

namespace roff = orva::man_page;

namespace {

// Names of one argument are alternatives joined by a comma: {"--help", "-h"} gives both in bold as
// "--help, -h", while a positional one such as FOLDER is set in italics, the usual sign for a word
// the user replaces.
std::string argument_form(const EditorArgument& argument) {
    std::string form;
    for (const std::string& name : argument.names) {
        form += (form.empty() ? "" : ", ") +
                (argument.positional ? roff::italic(name) : roff::bold(name));
    }
    return form;
}

std::string synopsis() {
    std::string line = roff::bold("quillbox");
    for (const EditorArgument& argument : editor_arguments()) {
        // The square brackets mark an argument as optional, and they are put around every entry,
        // so a required argument would need a case of its own here.
        line += " [" + argument_form(argument) + "]";
    }
    return line + "\n";
}

std::string options_section() {
    std::string body;
    for (const EditorArgument& argument : editor_arguments()) {
        body += roff::tagged(argument_form(argument), argument.description);
    }
    return body;
}

std::string description_section() {
    std::string body = roff::paragraph(
        "Quillbox is a source code editor for one project folder at a time. It lists the "
        "project's entries, opens, edits and saves text files, and previews a unified diff of "
        "the edited text against the file on disk.");
    body += roff::paragraph(
        "Running git, the tests and confirmed patches goes through the local execution policy "
        "and the Local Bridge companion service; every request is recorded in the audit log. "
        "A side panel sends questions about the project to the suite's AI service.");
    body += roff::paragraph(
        "Unsaved text is kept in data/recovery/ of the configuration folder a moment after the "
        "last edit and offered back at the next start, so that it survives a crash.");
    body += roff::paragraph(
        "The files open in each project, the one in front and where each was scrolled to are "
        "kept in quillbox_session.json in the configuration folder, and the view settings "
        "(zoom, white space, ruler) in quillbox_view.json.");
    return body;
}

// The codes are written out here and come from no shared table, so a change to the program's exit
// codes has to be repeated here, and for code 1 in environment_section as well.
std::string exit_status_section() {
    std::string body;
    body += roff::tagged(roff::bold("0"), "the window was closed, or --help or --version ran");
    body += roff::tagged(roff::bold("1"),
                         "the editor could not start: no display to open its window on, or "
                         "the SDK's configuration or database could not be set up");
    body += roff::tagged(roff::bold("2"),
                         "a wrong call: an unknown option, an argument that names no folder "
                         "or file, a folder after the first argument, or --wait without a "
                         "FILE");
    return body;
}

std::string environment_section() {
    // The roff:: prefix matters: without it the name would find this function and call it without
    // end. Only the body is returned, because editor_man_page supplies the heading.
    roff::Section shared = roff::environment_section();
    shared.body += roff::tagged(roff::bold("DISPLAY") + ", " + roff::bold("WAYLAND_DISPLAY") +
                                    ", " + roff::bold("QT_QPA_PLATFORM"),
                                "the display to open the window on; without any of them the "
                                "editor says so and exits with code 1.");
    return shared.body;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<EditorArgument>& editor_arguments() {
    static const std::vector<EditorArgument> arguments = {
        {{"--version"}, "print the version and exit", false},
        {{"--help", "-h"}, "print the usage and exit", false},
        {{"--wait"},
         "return only once the tab of every FILE given has been closed, so that the editor "
         "can serve as $EDITOR (for git commit messages); the session is left as it was",
         false},
        {{"FOLDER"},
         "open this folder as the project; it must come first. Without FOLDER and FILE, the "
         "last project is opened again with the files that were open in it",
         true},
        {{"FILE..."},
         "open these files, each in a tab of its own. Without FOLDER the project is the git "
         "work tree that holds the first FILE, else that file's folder; after FOLDER a "
         "relative FILE is looked for in FOLDER first",
         true},
    };
    return arguments;
}

std::string editor_man_page() {
    roff::Page page;
    page.name = "quillbox";
    page.summary = "source code editor for one project folder at a time";
    page.version = std::string("quillbox ") + quillbox_build::VERSION;
    page.date = quillbox_build::RELEASE_DATE;
    page.synopsis = synopsis();
    page.sections = {
        {"DESCRIPTION", description_section()},
        {"OPTIONS", options_section()},
        {"EXIT STATUS", exit_status_section()},
        roff::configuration_folder_section(),
        roff::files_section(),
        {"ENVIRONMENT", environment_section()},
        {"SEE ALSO", ".BR orva (1)\n"},
    };
    return roff::write(page);
}

}  // namespace quillbox
