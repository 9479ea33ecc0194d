// The commands that describe orva's command tree: `orva help`, the completion scripts and the
// manual page, which must stay in step with the commands that the program has.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "orva_core/executable_path.h"
#include "orva_core/platform.h"
#include "tests/support/orva_cli.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

using test::run_orva;
using Words = std::vector<std::string>;

// The subcommand names in the "Subcommands:" section of a help text.
std::set<std::string> subcommands_of_help(const std::string& help) {
    // A set, so the names come back sorted and without duplicates, whatever their order in the
    // help.
    std::set<std::string> names;
    std::istringstream lines(help);
    std::string line;
    bool in_section = false;
    while (std::getline(lines, line)) {
        // Only a line that is exactly this heading opens the section; entries of other sections
        // are indented as well and must not be taken for commands.
        if (line == "Subcommands:") {
            in_section = true;
        } else if (in_section && line.starts_with("  ") && line.size() > 2 && line[2] != ' ') {
            // The name runs from the third character to the next space: in "  db   text" that
            // space is at 4, so two characters are taken. If nothing follows the name, find gives
            // npos, and substr stops at the end of the line.
            names.insert(line.substr(2, line.find(' ', 2) - 2));
        } else if (in_section && !line.empty()) {
            // Any other line that is not empty ends the section, a more deeply indented one
            // included. Empty lines leave it open.
            in_section = false;
        }
    }
    return names;
}

// The completion scripts are made for the Linux package, and their shells are Linux programs.
#define QUILLBOX_SKIP_WITHOUT_COMPLETION_SCRIPTS()                                       \
    do {                                                                                 \
        if constexpr (orva::platform::is_windows) {                                      \
            GTEST_SKIP() << "bash, zsh and fish completion belong to the Linux package"; \
        }                                                                                \
    } while (false)

// A failing call is reported here, but its output is still returned, so the caller goes on. With
// no words this is the help of orva itself.
std::string help_of(const Words& command) {
    Words call = command;
    call.push_back("--help");
    const auto result = run_orva(call);
    EXPECT_EQ(result.exit_code, 0) << testing::PrintToString(call);
    return result.output;
}

// Finds a built file from the place of the running test program: with the tests in /b/bin, the
// files are expected under /b/share. Whether the file exists is not checked here.
std::filesystem::path built(const std::string& relative_path) {
    return executable_path().parent_path() / "../share" / relative_path;
}

Words lines_of(const std::string& text) {
    Words lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty()) {
            // Without a tab, find gives npos and the whole line is kept, so the same function
            // serves zsh.
            lines.push_back(line.substr(0, line.find('\t')));  // fish adds descriptions
        }
    }
    // Sorted because each shell may offer the words in an order of its own.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What the built zsh completion offers after `orva <command> `: the words it hands to
// compadd, run with compadd standing in as the completion system's.
Words zsh_completion_after(const Words& command) {
    std::string words = "orva";
    for (const std::string& word : command) {
        words += " " + word;
    }
    const std::string program =
        "compadd() { print -rl -- \"${@:2}\"; }; _files() { :; }; "
        "words=(" +
        words + " ''); CURRENT=${#words}; source \"$1\"";
    // With -f zsh skips the user's startup files. The "_" fills $0, which makes the script's path
    // $1.
    const auto result = process::run(
        {"zsh", "-f", "-c", program, "_", built("zsh/vendor-completions/_orva").string()});
    EXPECT_EQ(result.exit_code, 0);
    return lines_of(result.output);
}

// What the built fish completion offers, from an empty folder so that no file is offered.
Words fish_completion_after(const Words& command) {
    std::string line = "orva ";
    for (const std::string& word : command) {
        // The space after the last word makes fish complete a new word, not the end of that one.
        line += word + " ";
    }
    test::TempDir empty;
    process::Options options;
    options.working_dir = empty.path();
    // The script and the line are passed as arguments, so neither needs quoting inside the fish
    // program. --no-config keeps the user's own completions out.
    const auto result =
        process::run({"fish", "--no-config", "-c", "source $argv[1]; complete -C $argv[2]",
                      built("fish/vendor_completions.d/orva.fish").string(), line},
                     options);
    EXPECT_EQ(result.exit_code, 0);
    return lines_of(result.output);
}

// What the built completion script offers after `orva <command> `, as bash runs it.
Words completion_after(const Words& command) {
    const auto script = built("bash-completion/completions/orva");
    std::string words = "orva";
    for (const std::string& word : command) {
        words += " " + word;
    }
    // COMP_CWORD is an index from 0, so the number of words is lowered by one: "orva db" and the
    // empty word make 3, and the index is 2. The command's words are pasted in unquoted and must
    // therefore hold no spaces or special characters of the shell.
    const std::string program = "source \"$1\"; COMP_WORDS=(" + words +
                                " ''); COMP_CWORD=${#COMP_WORDS[@]}; ((COMP_CWORD--)); _orva; "
                                "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const auto result = process::run({"bash", "-c", program, "_", script.string()});
    EXPECT_EQ(result.exit_code, 0);
    Words offered;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        // With nothing to offer, printf still prints one empty line, which must not count as a
        // word.
        if (!line.empty()) {
            offered.push_back(line);
        }
    }
    // The words stay in the script's own order, so callers that compare lists have to sort them.
    return offered;
}

// Every command of the tree, found through the help texts alone, top level first.
std::vector<Words> every_command() {
    // Serves as result and queue at once: it starts with the empty command, which is orva itself,
    // and grows while the loop walks it, so each level comes before the next.
    std::vector<Words> commands{{}};
    for (std::size_t at = 0; at < commands.size(); ++at) {
        // A copy and not a reference, because push_back below may move the elements of the vector.
        const Words command = commands[at];
        for (const std::string& name : subcommands_of_help(help_of(command))) {
            if (name != "help") {  // its words are commands again, checked on their own
                Words sub = command;
                sub.push_back(name);
                commands.push_back(sub);
            }
        }
    }
    return commands;
}

TEST(Completion, OffersTheCommandsThatTheHelpLists) {
    QUILLBOX_SKIP_WITHOUT_COMPLETION_SCRIPTS();
    const std::vector<Words> commands = every_command();
    // If the help changed its layout and no names were found, the loop below would check little
    // and still pass.
    ASSERT_GT(commands.size(), 10u);  // the walk went down the tree
    for (const Words& command : commands) {
        SCOPED_TRACE("orva " + testing::PrintToString(command));
        std::set<std::string> offered_commands;
        for (const std::string& word : completion_after(command)) {
            // Options are offered along with the commands, but the help's list of subcommands does
            // not hold them.
            if (!word.starts_with("-")) {
                offered_commands.insert(word);
            }
        }
        EXPECT_EQ(offered_commands, subcommands_of_help(help_of(command)));
    }
}

TEST(Completion, OffersOptionsAndTheCommandsAfterHelp) {
    QUILLBOX_SKIP_WITHOUT_COMPLETION_SCRIPTS();
    const Words top = completion_after({});
    for (const char* option : {"--config-dir", "--version", "--help"}) {
        EXPECT_NE(std::find(top.begin(), top.end(), option), top.end()) << option;
    }
    // "/tmp/x" is the value of an option. If the script took it for a command, it would lose its
    // place and not offer the options of "context project".
    const Words project = completion_after({"--config-dir", "/tmp/x", "context", "project"});
    EXPECT_NE(std::find(project.begin(), project.end(), "--max-files"), project.end());
    Words after_help = completion_after({"help"});
    // The names from the help come out of a set in sorted order, so the offered words are sorted
    // to match.
    std::sort(after_help.begin(), after_help.end());
    Words listed;
    for (const std::string& name : subcommands_of_help(help_of({}))) {
        listed.push_back(name);
    }
    EXPECT_EQ(after_help, listed);
}

TEST(Completion, ZshAndFishOfferWhatBashOffers) {
    QUILLBOX_SKIP_WITHOUT_COMPLETION_SCRIPTS();
    // The calls cover the top level, a group, a nested command, the help command and a global
    // option before the command.
    for (const Words& command : std::vector<Words>{
             {}, {"db"}, {"vault"}, {"vault", "ingest"}, {"help"}, {"--quiet", "sync"}}) {
        SCOPED_TRACE("orva " + testing::PrintToString(command));
        Words bash = completion_after(command);
        std::sort(bash.begin(), bash.end());
        // Checked first, because three scripts that offer nothing would agree with each other.
        ASSERT_FALSE(bash.empty());
        EXPECT_EQ(zsh_completion_after(command), bash);
        EXPECT_EQ(fish_completion_after(command), bash);
    }
}

TEST(Help, ListsTheExitCodesOnEveryLevel) {
    // One call each for the program, a command inside a group and a group, as each level prints
    // its own help.
    for (const Words& command : std::vector<Words>{{}, {"sync", "push"}, {"vault"}}) {
        const std::string help = help_of(command);
        // The line break and the spaces around each digit tie it to the start of a line in the
        // table, so a digit elsewhere in the help does not count.
        EXPECT_NE(help.find("Exit codes:\n  0  "), std::string::npos) << help;
        EXPECT_NE(help.find("\n  1  "), std::string::npos) << help;
        EXPECT_NE(help.find("\n  2  a wrong call"), std::string::npos) << help;
    }
}

// The manual page comes from the same tree: every command has its section, and man reads it
// without a warning.
TEST(ManPage, DescribesEveryCommandAndReadsCleanly) {
    const auto page = run_orva({"man-page"});
    ASSERT_EQ(page.exit_code, 0);
    for (const Words& command : every_command()) {
        // The empty command is orva itself, which has no subsection to look for.
        if (command.empty()) {
            continue;
        }
        std::string title = "orva";
        for (const std::string& word : command) {
            title += " " + word;
        }
        std::string escaped;
        for (const char c : title) {
            // The page writes a hyphen as "\-", so the title "orva man-page" has to be looked for
            // as "orva man\-page".
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_NE(page.output.find(".SS \"" + escaped + "\"\n"), std::string::npos) << title;
    }
    for (const char* section : {"EXIT STATUS", "CONFIGURATION FOLDER", "FILES", "ENVIRONMENT"}) {
        EXPECT_NE(page.output.find(std::string(".SH \"") + section + "\"\n"), std::string::npos)
            << section;
    }
    // The checks of the text above need no shell and have already run; only the reading by man is
    // skipped.
    if (!test::program_runs("sh")) {
        GTEST_SKIP() << test::no_shell;  // man reads the page, through sh
    }
    test::TempDir temp;
    test::write_file(temp / "orva.1", page.output);
    // The order of the redirections matters: the error output first goes to where standard output
    // was, then the formatted page is thrown away. What is captured is thus the warnings alone.
    // The locale and the width are fixed so that the user's settings do not change the result.
    const auto shown = process::run({"sh", "-c",
                                     "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "
                                     "-Tutf8 -Z \"$1\" 2>&1 >/dev/null",
                                     "_", (temp / "orva.1").string()});
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.output, "") << "groff warns";
}

TEST(Help, IsTheHelpOfTheCommandNamed) {
    for (const Words& command :
         std::vector<Words>{{}, {"db"}, {"auth", "token"}, {"context", "project"}}) {
        SCOPED_TRACE(testing::PrintToString(command));
        Words call{"help"};
        call.insert(call.end(), command.begin(), command.end());
        const auto result = run_orva(call);
        EXPECT_EQ(result.exit_code, 0) << result.error_output;
        // "orva help db" has to print the same text as "orva db --help", and "orva help" the same
        // as "orva --help".
        EXPECT_EQ(result.output, help_of(command));
    }
}

TEST(Help, OfACommandThatIsNotThereIsAWrongCall) {
    // The unknown word stands once at the top level and once below a command that exists, so the
    // lookup has to fail at either depth.
    for (const Words& call : std::vector<Words>{{"help", "nope"}, {"help", "db", "nope"}}) {
        const auto result = run_orva(call);
        EXPECT_EQ(result.exit_code, 2);
        // Nothing may go to standard output, not even the help of the part that was found; the
        // message with the unknown word belongs to the error output.
        EXPECT_EQ(result.output, "");
        EXPECT_NE(result.error_output.find("'nope'"), std::string::npos) << result.error_output;
    }
}

}  // namespace
}  // namespace orva
