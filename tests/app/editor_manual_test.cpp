// quillbox(1): the page is written from the table of the editor's command line, and that
// table must name what the command line really takes.

#include <gtest/gtest.h>

#include "app/core/command_line.h"
#include "app/core/editor_manual.h"
#include "orva_core/path_forms.h"
#include "orva_core/process.h"
#include "tests/support/temp_dir.h"

namespace quillbox {
namespace {

// Checks the editor's manual page from two sides. The first test walks the argument table, feeds
// its option names to the real command-line reader, and looks for each name, positional ones
// included, in both the usage text and the page. The second looks for the section headings, then
// has man format the page from a temporary file.
TEST(EditorManual, ListsWhatTheCommandLineTakes) {
    orva::test::TempDir temp;
    const std::filesystem::path file = temp / "notes.txt";
    orva::test::write_file(file, "");
    const std::string page = editor_man_page();
    for (const EditorArgument& argument : editor_arguments()) {
        for (const std::string& name : argument.names) {
            SCOPED_TRACE(name);
            if (!argument.positional) {
                // --wait needs a file to wait for; the others stand alone.
                const EditorCall call = read_editor_call({name, orva::paths::utf8(file)});
                EXPECT_EQ(call.error, "");
                EXPECT_TRUE(call.help || call.version || call.wait);
            }
            EXPECT_NE(usage_text().find(name), std::string::npos) << usage_text();
            // The page is roff source, where a literal minus is written with a backslash, so
            // "--wait" must be searched for as "\-\-wait".
            std::string escaped;
            for (const char c : name) {
                escaped += c == '-' ? std::string("\\-") : std::string(1, c);
            }
            EXPECT_NE(page.find(escaped), std::string::npos);
        }
    }
}

TEST(EditorManual, ReadsCleanlyWithTheSharedSections) {
    const std::string page = editor_man_page();
    for (const char* section :
         {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "CONFIGURATION FOLDER", "FILES", "ENVIRONMENT"}) {
        // The leading newline ties the match to the start of a line, where roff requests stand.
        // Headings other than SYNOPSIS are expected in quotes, as in .SH "EXIT STATUS".
        EXPECT_NE(page.find(std::string("\n.SH ") + (std::string(section) == "SYNOPSIS"
                                                         ? "SYNOPSIS"
                                                         : "\"" + std::string(section) + "\"")),
                  std::string::npos)
            << section;
    }
    orva::test::TempDir temp;
    orva::test::write_file(temp / "quillbox.1", page);
    // The order of the redirections matters: stderr takes over the original stdout before stdout
    // goes to /dev/null, so only warnings are left as output. The "_" fills $0, which makes the
    // path $1.
    const auto shown =
        orva::process::run({"sh", "-c",
                            "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "
                            "\"$1\" 2>&1 >/dev/null",
                            "_", (temp / "quillbox.1").string()});
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.output, "") << "groff warns";
    const auto text = orva::process::run({"man", "-l", (temp / "quillbox.1").string()});
    EXPECT_NE(text.output.find("XDG_CONFIG_HOME/ORVA"), std::string::npos) << text.output;
}

}  // namespace
}  // namespace quillbox
