// The language chosen by a file's name, and the tokens of lines, across line breaks too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/syntax.h"

namespace quillbox {
namespace {

// The names are joined to a folder, so the language must come from the last part of the path. A
// whole name wins over its extension: CMakeLists.txt is cmake although notes.txt is plain. Only
// the last extension counts, so archive.tar.gz is plain, and "cpp" without a dot is a name and no
// extension.
TEST(LanguageForFile, ByExtensionOrWholeNameWithoutRegardToCase) {
    struct Case {
        const char* name;
        Language language;
    } cases[] = {
        {"main.cpp", Language::c_cpp},       {"LIB.H", Language::c_cpp},
        {"tool.py", Language::python},       {"app.ts", Language::javascript},
        {"view.tsx", Language::javascript},  {"index.mjs", Language::javascript},
        {"package.json", Language::json},    {"README.md", Language::markdown},
        {"build.sh", Language::shell},       {".bashrc", Language::shell},
        {"CMakeLists.txt", Language::cmake}, {"deps.cmake", Language::cmake},
        {"page.html", Language::html_xml},   {"feed.XML", Language::html_xml},
        {"ci.yml", Language::yaml},          {"schema.sql", Language::sql},
        {"notes.txt", Language::plain},      {"Makefile", Language::plain},
        {"archive.tar.gz", Language::plain}, {"cpp", Language::plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(language_for_file(std::string("/project/") + c.name), c.language) << c.name;
    }
}

// Holds the text a token covers instead of its offsets, so that an expected value reads like
// source. The defaulted comparison needs both text and kind to agree, and lets EXPECT_EQ compare
// whole vectors of spans.
struct Span {
    std::u16string text;
    TokenKind kind;
    bool operator==(const Span&) const = default;
};

// Cuts each token's text out of the line it was scanned from, so line and scan must belong
// together. Text that no token covers leaves no trace here, which is why plain names and operators
// are missing from the expected lists.
std::vector<Span> spans(const std::u16string& line, const LineScan& scan) {
    std::vector<Span> out;
    for (const Token& t : scan.tokens) {
        out.push_back({line.substr(t.start, t.length), t.kind});
    }
    return out;
}

// Lines scanned one after another, each from the state the one before ended in.
std::vector<std::vector<Span>> scan_lines(Language language,
                                          const std::vector<std::u16string>& lines) {
    std::vector<std::vector<Span>> out;
    // The first line has none before it, so it starts as the top of a file does.
    int state = PLAIN_STATE;
    for (const std::u16string& line : lines) {
        LineScan scan = scan_line(language, line, state);
        out.push_back(spans(line, scan));
        state = scan.end_state;
    }
    return out;
}

using K = TokenKind;

TEST(ScanLine, ConstructsThatSpanLinesColourEveryLineTheyCover) {
    struct Case {
        const char* name;
        Language language;
        std::vector<std::u16string> lines;
        std::vector<std::vector<Span>> expected;
    } cases[] = {
        {"C block comment",
         Language::c_cpp,
         {u"int a; /* one", u"two */ return", u"x"},
         {{{u"int", K::keyword}, {u"/* one", K::comment}},
          {{u"two */", K::comment}, {u"return", K::keyword}},
          {}}},
        {"Python triple quotes",
         Language::python,
         {u"s = '''a", u"def'''", u"def f(): pass"},
         {{{u"'''a", K::string}},
          {{u"def'''", K::string}},
          {{u"def", K::keyword}, {u"pass", K::keyword}}}},
        {"JavaScript template string",
         Language::javascript,
         {u"let t = `a", u"b` + 1"},
         {{{u"let", K::keyword}, {u"`a", K::string}}, {{u"b`", K::string}, {u"1", K::number}}}},
        {"Markdown fenced code",
         Language::markdown,
         {u"```", u"# not a heading", u"```", u"# Heading"},
         {{{u"```", K::string}},
          {{u"# not a heading", K::string}},
          {{u"```", K::string}},
          {{u"# Heading", K::keyword}}}},
        {"HTML comment and open tag",
         Language::html_xml,
         {u"<!-- a", u"b --><p", u"class=\"x\">t"},
         {{{u"<!-- a", K::comment}},
          {{u"b -->", K::comment}, {u"p", K::keyword}},
          {{u"class", K::meta}, {u"\"x\"", K::string}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scan_lines(c.language, c.lines), c.expected) << c.name;
    }
}

// Here each case is a single line scanned from PLAIN_STATE, so only the order of characters within
// the line decides. A marker inside quotes starts no comment, and neither does the "#" of "$#" in
// shell. A JSON string is a key when a colon follows, even after a space as in "k" : "v".
TEST(ScanLine, QuotesEscapesAndCommentMarkersInsideThem) {
    struct Case {
        const char* name;
        Language language;
        std::u16string line;
        // The tokens must match in full and in order, so an extra one fails as well. In
        // "format_int intx x.int" only the last "int" is expected: an underscore or a letter next
        // to it makes it part of a longer word, a dot does not.
        std::vector<Span> expected;
    } cases[] = {
        {"escaped quote",
         Language::c_cpp,
         u"\"a\\\"b\" // c",
         {{u"\"a\\\"b\"", K::string}, {u"// c", K::comment}}},
        {"comment marker in a string",
         Language::python,
         u"x = '#' # note",
         {{u"'#'", K::string}, {u"# note", K::comment}}},
        {"preprocessor line",
         Language::c_cpp,
         u"#include <a> // why",
         {{u"#include <a> ", K::meta}, {u"// why", K::comment}}},
        {"shell variable is no comment",
         Language::shell,
         u"echo $# ${HOME}",
         {{u"echo", K::keyword}, {u"${HOME}", K::meta}}},
        {"SQL words in any case",
         Language::sql,
         u"Select 1 -- x",
         {{u"Select", K::keyword}, {u"1", K::number}, {u"-- x", K::comment}}},
        {"JSON key and value",
         Language::json,
         u"{\"k\" : \"v\", \"n\": -1.5e3, \"b\": null}",
         {{u"\"k\"", K::meta},
          {u"\"v\"", K::string},
          {u"\"n\"", K::meta},
          {u"-1.5e3", K::number},
          {u"\"b\"", K::meta},
          {u"null", K::keyword}}},
        {"YAML key, value and comment",
         Language::yaml,
         u"- on: yes # c",
         {{u"-", K::keyword}, {u"on", K::meta}, {u"yes", K::keyword}, {u"# c", K::comment}}},
        {"an unclosed string ends with its line",
         Language::c_cpp,
         u"\"open",
         {{u"\"open", K::string}}},
        {"a backslash at the very end", Language::c_cpp, u"'\\", {{u"'\\", K::string}}},
        {"words that hold keywords",
         Language::c_cpp,
         u"format_int intx x.int",
         {{u"int", K::keyword}}},
        {"plain text", Language::plain, u"int return // x", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spans(c.line, scan_line(c.language, c.line, PLAIN_STATE)), c.expected) << c.name;
    }
}

// Looks at the end state alone, since the tokens of a single line cannot show what the next line
// would inherit. The open block comment is the counterpart: a scanner that returned PLAIN_STATE
// for every line would pass the first check and fail the second.
TEST(ScanLine, AnUnclosedStringDoesNotCarryOverALineBreak) {
    EXPECT_EQ(scan_line(Language::c_cpp, u"\"open", PLAIN_STATE).end_state, PLAIN_STATE);
    EXPECT_NE(scan_line(Language::c_cpp, u"/* open", PLAIN_STATE).end_state, PLAIN_STATE);
}

}  // namespace
}  // namespace quillbox
