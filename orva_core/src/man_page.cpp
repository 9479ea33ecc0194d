/*
 * Builds a manual page as roff source. Plain text is made literal by escape, and the small helpers
 * wrap it in font changes or man macros; the section functions join such pieces into bodies, and
 * write sets header, name, synopsis and sections in order. Text must pass through escape exactly
 * once: tags, the synopsis, and section titles and bodies go out as given, so they must already be
 * roff.
 */
#include "orva_core/man_page.h"

namespace orva::man_page {

std::string escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // The text's first character counts as a line start because tagged and paragraph put it on a
    // new line; after a font change the extra mark has no width and does no harm.
    bool line_start = true;
    for (const char c : text) {
        // Roff takes a line that begins with a dot or an apostrophe as a request and would not
        // print it: ".orva" becomes "\&.orva".
        if (line_start && (c == '.' || c == '\'')) {
            escaped += "\\&";  // a zero-width start, so that the line is text
        }
        // A lone backslash would begin a roff escape, so "a\b" is written "a\eb".
        if (c == '\\') {
            escaped += "\\e";
        } else if (c == '-') {
            escaped += "\\-";  // the ASCII minus of options, which a hyphen would not copy as
        } else {
            escaped += c;
        }
        line_start = c == '\n';
    }
    return escaped;
}

// The closing \fR selects roman, not the font in use before, so these pieces do not nest.
std::string bold(std::string_view text) {
    return "\\fB" + escape(text) + "\\fR";
}

std::string italic(std::string_view text) {
    return "\\fI" + escape(text) + "\\fR";
}

// .TP takes the next line as the tag and what follows as the indented text, so the tag must be a
// single line of roff.
std::string tagged(const std::string& tag, std::string_view text) {
    return ".TP\n" + tag + "\n" + escape(text) + "\n";
}

std::string paragraph(std::string_view text) {
    return ".PP\n" + escape(text) + "\n";
}

std::string write(const Page& page) {
    std::string upper;
    for (const char c : page.name) {
        // Only ASCII letters are raised, whatever the locale: "orva-x" gives "ORVA-X". The name
        // stands unquoted in .TH, so it must hold no space.
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    std::string text = ".TH " + upper + " 1 \"" + page.date + "\" \"" + escape(page.version) +
                       "\" \"User Commands\"\n";
    text += ".SH NAME\n" + escape(page.name) + " \\- " + escape(page.summary) + "\n";
    // The synopsis and each section body must end with a line break, or the next .SH would not
    // begin a line and would print as text.
    text += ".SH SYNOPSIS\n" + page.synopsis;
    for (const Section& section : page.sections) {
        text += ".SH \"" + section.title + "\"\n" + section.body;
    }
    return text;
}

Section configuration_folder_section() {
    std::string body = paragraph(
        "Everything the suite keeps for one user lies in one configuration folder, which every "
        "program of the suite finds by the same rule:");
    // The tag is itself a .B request, which works because tagged leaves its tag unescaped.
    body += tagged(".B 1.",
                   "APPDATA set and not empty: APPDATA/ORVA, on every system, so that set-ups "
                   "that set it keep working.");
    body += tagged(".B 2.",
                   "Otherwise, on systems other than Windows: XDG_CONFIG_HOME/ORVA when "
                   "XDG_CONFIG_HOME is an absolute path, else HOME/.config/ORVA.");
    body += tagged(".B 3.",
                   "Only when none of these can be had: the folder ORVA under the working "
                   "directory.");
    body += paragraph(
        "orva config show names the folder in use and why it was chosen. The execution policy, "
        "the audit log and the vault backups always lie in this folder; --config-dir moves only "
        "the settings, the tokens, the shared database and the vaults of the SDK.");
    return {"CONFIGURATION FOLDER", body};
}

Section files_section() {
    struct Entry {
        const char* name;
        const char* holds;
    };
    const Entry entries[] = {
        {"sdk_config.json", "the cloud service's and the Local Bridge's URLs, written once"},
        {"auth_tokens.json, session.token, session.refresh, session.email",
         "the user's tokens and session, shared with the suite's other applications"},
        {"local_bridge_token.json", "the Local Bridge's token and this machine's device id"},
        {"execution_policy.json", "the execution policy that judges every tool request"},
        {"data/orva_shared.db", "the shared SQLite database, with the audit log"},
        {"data/migration_state.json", "the state of the migrations and the one-time import"},
        {"data/recovery/", "the editor's kept copies of unsaved text"},
        {"backup/", "backups made before migrating and before destructive vault operations"},
        {"vault/global/", "the global knowledge vault"},
    };
    std::string body = paragraph("In the configuration folder (see CONFIGURATION FOLDER above):");
    for (const Entry& entry : entries) {
        body += tagged(italic(entry.name), entry.holds);
    }
    // These two lie outside the configuration folder, so they are kept apart from the table, whose
    // names are relative to it.
    body += tagged(italic("PROJECT/.orva/vault/"), "the knowledge vault of a project folder");
    body += tagged(italic("/usr/share/quillbox/migrations/"),
                   "the schema migrations, applied at every start");
    return {"FILES", body};
}

Section environment_section() {
    std::string body;
    body += tagged(bold("APPDATA"), "names the folder that holds the configuration folder ORVA.");
    body += tagged(bold("XDG_CONFIG_HOME"),
                   "without APPDATA, on systems other than Windows: the folder that holds ORVA, "
                   "when it is an absolute path.");
    body += tagged(bold("HOME"), "without either: HOME/.config holds ORVA.");
    body += tagged(bold("ORVA_LOCAL_BRIDGE_URL"),
                   "the Local Bridge URL written into sdk_config.json when that file is created.");
    body += tagged(bold("ORVA_MODULE_ID"), "the module id recorded with what this program writes.");
    // Each name is made bold by itself, which leaves the comma in roman.
    body += tagged(bold("USERNAME") + ", " + bold("USER"), "the user name in the machine context.");
    return {"ENVIRONMENT", body};
}

}  // namespace orva::man_page
