// The Markdown tools: links, graph, timeline, lint and fold, on files written by the test.

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/skips.h"
#include "tests/support/test_platform.h"
#include "tests/vault/vault_fixture.h"
#include "vault/wiki_links.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

using test::write_file;

// Runs the Markdown tools on small inputs whose exact results are known. Link search and folding
// work on strings; graph, timeline and lint work on files that each test writes under its
// temporary folder. The graph tests pin down two orders: edges follow the folder walk and then the
// text, while nodes are sorted. The timeline orders by modification time and falls back on the
// walk for equal times. Files that cannot be used are expected in a skipped list, whereas a
// missing root or a missing lint file is expected to throw.
TEST(WikiLinks, FindsWhatALeftmostSearchForThePatternFinds) {
    // A target is one or more characters other than "]" between "[[" and "]]", and the leftmost
    // start wins. In "[[[a]]" the match starts at the first bracket, so the target is "[a". In
    // "[[a]b]] [[c]]" the first start meets a lone "]" and fails, leaving "c". Newlines are
    // allowed, and aliases and headings are not split off.
    const struct {
        const char* text;
        std::vector<std::string_view> targets;
    } cases[] = {
        {"see [[a]] and [[b c]]", {"a", "b c"}},
        {"[[]] [[x]]", {"x"}},
        {"[[a]b]] [[c]]", {"c"}},
        {"[[[a]]", {"[a"}},
        {"[[a]]]]", {"a"}},
        {"[[line\nbreak]]", {"line\nbreak"}},
        {"[[a|alias#h]]", {"a|alias#h"}},
        {"[[open and never closed", {}},
        {"[[one]] [[unclosed", {"one"}},
        {"[[[[[[[[x]]", {"[[[[[[x"}},
        {"[ [a]] [[b]", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wiki_links::targets(c.text), c.targets) << c.text;
    }
}

TEST(WikiLinks, ALongRunOfFailedStartsDoesNotSearchAgainFromEachOne) {
    // Every "[[" here fails at the same "]": searching anew from each start would take
    // minutes, one shared search takes a moment.
    const std::string text = std::string(400'000, '[') + "]x" + "[[end]]";
    // No start in the run can match, because its "]" is followed by "x". Scanning to that "]" from
    // each of the 400000 starts would take about 80 billion steps. The result holds views, so the
    // text is kept in a variable that outlives them.
    EXPECT_EQ(wiki_links::targets(text), std::vector<std::string_view>{"end"});
}

class MarkdownTools : public test::VaultTest {};

TEST_F(MarkdownTools, AFreshVaultLinksItsIndexToTheHotPageTheLogAndTheExample) {
    manager().ensure_obsidian_style_structure(project_vault());
    const Json graph = VaultManager::wiki_graph(project_vault());

    const Json expected_edges = Json::parse(R"([
        {"from": "wiki/index.md", "to": "wikilinks"},
        {"from": "wiki/index.md", "to": "wiki/hot"},
        {"from": "wiki/index.md", "to": "wiki/log"}])");
    // The whole list is compared, in order, so adding a link to any starting page changes this
    // expectation.
    EXPECT_EQ(graph["edges"], expected_edges);
    const std::vector<std::string> nodes = graph["nodes"];
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end()));
    // A link target and the file it points to are separate nodes: "wiki/hot" comes from the link
    // and "wiki/hot.md" from the walk.
    for (const char* node : {"wikilinks", "wiki/hot", "wiki/log", "wiki/hot.md", "wiki/index.md",
                             "_templates/concept.md", "wiki/sources/_index.md"}) {
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), node), nodes.end()) << node;
    }
    EXPECT_EQ(nodes.size(), 10u + 3u);  // ten Markdown files, three link targets
}

TEST_F(MarkdownTools, TheGraphTakesFilesBeforeSubfoldersAndNormalisesTargets) {
    const fs::path root = temp / "v";
    // The C++ text holds a single backslash. Trimming the spaces and turning the backslash round
    // gives "back/slash", as expected below.
    write_file(root / "sub" / "deep.md", "[[ back\\slash ]]");
    write_file(root / "top.md", "[[b]] [[a]] [[b]]");
    // A dot folder is walked like any other: this link is the only source of the "é" node checked
    // at the end.
    write_file(root / ".hidden" / "h.md", "[[é]]");
    write_file(root / "notes.txt", "[[not markdown]]");
    write_file(root / "upper.MD", "[[upper]]");

    const Json graph = VaultManager::wiki_graph(root);
    const Json& edges = graph["edges"];
    ASSERT_GE(edges.size(), 5u);
    // By name "sub" sorts before "top.md", so finding top.md first shows that a folder's own files
    // go ahead of its subfolders. Its targets keep the order of the text, b before a.
    EXPECT_EQ(edges[0], Json({{"from", "top.md"}, {"to", "b"}}));
    EXPECT_EQ(edges[1], Json({{"from", "top.md"}, {"to", "a"}}));
    EXPECT_EQ(edges[2], Json({{"from", "top.md"}, {"to", "b"}}));  // duplicates stay
    bool saw_deep = false;
    for (const Json& edge : edges) {
        if (edge["from"] == "sub/deep.md") {
            EXPECT_EQ(edge["to"], "back/slash");
            saw_deep = true;
        }
        EXPECT_NE(edge["to"], "not markdown");
        if (!platform::paths_ignore_case) {
            EXPECT_NE(edge["to"], "upper");
        }
    }
    EXPECT_TRUE(saw_deep);
    const std::vector<std::string> nodes = graph["nodes"];
    // In UTF-8 "é" starts with byte 0xC3, above every ASCII byte, so byte order and code point
    // order agree here.
    EXPECT_EQ(nodes.back(), "é");  // code point order puts it after every ASCII node
}

TEST_F(MarkdownTools, AVaultReadInPartsKeepsTheEdgesInWalkOrder) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    const fs::path root = temp / "many";
    for (int i = 0; i < 300; ++i) {
        write_file(root / ("p" + std::to_string(i) + ".md"),
                   "[[t" + std::to_string(i) + "]] [[shared]]");
    }
    Json expected_edges = Json::array();
    // Seeded once although 300 pages link to it: edges repeat, nodes do not.
    std::vector<std::string> expected_nodes = {"shared"};
    // The order of a directory listing is unspecified, so the expected edges are built from a
    // listing of the same folder. This relies on nothing being added or removed between here and
    // the graph call.
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        // Drops the leading "p" and the trailing ".md": "p12.md" has six characters, so two are
        // taken from position 1 and the target is "t12".
        const std::string target = "t" + name.substr(1, name.size() - 4);
        expected_edges.push_back(Json({{"from", name}, {"to", target}}));
        expected_edges.push_back(Json({{"from", name}, {"to", "shared"}}));
        expected_nodes.push_back(name);
        expected_nodes.push_back(target);
    }
    std::sort(expected_nodes.begin(), expected_nodes.end());

    const Json graph = VaultManager::wiki_graph(root);
    EXPECT_EQ(graph["edges"], expected_edges);
    EXPECT_EQ(graph["nodes"], Json(expected_nodes));
}

TEST_F(MarkdownTools, GraphAndTimelineLeaveOutWhatIsNoReadablePageAndListIt) {
    const fs::path root = temp / "v";
    write_file(root / "good.md", "[[target]]");
    write_file(root / "wiki" / "also.md", "[[good]]");
    // Each maker returns false where this system cannot make such a file.
    const struct {
        const char* rel;
        std::function<bool(const fs::path&)> make;
        bool in_timeline;  // a file whose time can be read stays in the timeline
    } cases[] = {
        {"pipe.md", [](const fs::path& p) { return test::make_fifo(p); }, false},
        {"wiki/dangling.md",
         [this](const fs::path& p) {
             if (!test::symlinks_work()) {
                 return false;
             }
             // The name ends in ".md" but the link leads nowhere, so there is neither text for the
             // graph nor a time for the timeline.
             fs::create_symlink(temp / "nowhere.md", p);
             return true;
         },
         false},
        {"wiki/locked.md",
         [](const fs::path& p) {
             if (!test::permission_bits_bind_this_user()) {
                 return false;  // root, or Windows, reads it all the same
             }
             // The text must be written before the permissions go. "secret" would appear among the
             // nodes if the file were read after all.
             write_file(p, "[[secret]]");
             fs::permissions(p, fs::perms::none);
             return true;
         },
         true},
    };
    std::set<std::string> skipped;
    for (const auto& c : cases) {
        // Only files that could really be made are recorded, so the expectations below fit
        // whatever this system supports.
        if (c.make(root / c.rel)) {
            skipped.insert(c.rel);
        }
    }

    const Json graph = VaultManager::wiki_graph(root);
    // The same four nodes are expected however many cases were made: a page left out is no node
    // itself and adds no targets.
    EXPECT_EQ(graph["nodes"], Json::array({"good", "good.md", "target", "wiki/also.md"}));
    std::set<std::string> graph_skipped;
    // The key is absent when nothing was left out, hence the empty default.
    for (const Json& entry : graph.value("skipped", Json::array())) {
        graph_skipped.insert(entry["path"].get<std::string>());
        EXPECT_FALSE(entry["reason"].get<std::string>().empty());
    }
    EXPECT_EQ(graph_skipped, skipped);

    Json timeline_skipped = Json::array();
    const Json timeline = VaultManager::timeline_events(root, 50, &timeline_skipped);
    std::set<std::string> listed;
    for (const Json& entry : timeline) {
        listed.insert(entry["path"].get<std::string>());
    }
    std::set<std::string> expected = {"good.md", "wiki/also.md"};
    std::set<std::string> expected_skipped;
    for (const auto& c : cases) {
        // Sorts each file that was made into one of two sets: the locked page, whose time is
        // readable without its text, is expected in the timeline, the pipe and the dangling link
        // in its skipped list.
        if (skipped.contains(c.rel)) {
            (c.in_timeline ? expected : expected_skipped).insert(c.rel);
        }
    }
    EXPECT_EQ(listed, expected);
    std::set<std::string> timeline_skipped_paths;
    for (const Json& entry : timeline_skipped) {
        timeline_skipped_paths.insert(entry["path"].get<std::string>());
    }
    EXPECT_EQ(timeline_skipped_paths, expected_skipped);

    // Nothing left out: the graph is the nodes and the edges alone.
    fs::remove_all(root);
    write_file(root / "good.md", "[[target]]");
    EXPECT_FALSE(VaultManager::wiki_graph(root).contains("skipped"));
}

TEST_F(MarkdownTools, TheGraphOfAMissingFolderFails) {
    EXPECT_THROW(VaultManager::wiki_graph(temp / "absent"), fs::filesystem_error);
}

TEST_F(MarkdownTools, TheTimelineListsTheNewestFirstUpToTheLimit) {
    const fs::path root = temp / "v";
    // 07:00:00.000250 on 6 May 2024. Two hours later gives the 09:00:00.000250 expected for
    // wiki/b.md, so the text carries the UTC hour and six digits of fraction.
    const auto base = std::chrono::sys_days{std::chrono::year{2024} / 5 / 6} +
                      std::chrono::hours(7) + std::chrono::microseconds(250);
    const struct {
        const char* rel;
        // wiki/c.md and d.md share the same time, and d.md is written last, so its place ahead of
        // wiki/c.md comes from the walk and not from the order of writing.
        int hours_later;
    } files[] = {{"a.md", 0}, {"wiki/b.md", 2}, {"wiki/c.md", 1}, {"d.md", 1}};
    for (const auto& f : files) {
        write_file(root / f.rel, "x");
        orva::test::set_modified(root / f.rel, std::chrono::file_clock::from_sys(
                                                   base + std::chrono::hours(f.hours_later)));
    }
    write_file(root / "skip.txt", "x");

    // A limit of three leaves out a.md, the oldest of the four pages.
    const Json timeline = VaultManager::timeline_events(root, 3);
    ASSERT_EQ(timeline.size(), 3u);
    EXPECT_EQ(timeline[0],
              Json({{"path", "wiki/b.md"}, {"mtime_iso", "2024-05-06T09:00:00.000250"}}));
    // Equal times keep the walk's order: the root's own files first.
    EXPECT_EQ(timeline[1]["path"], "d.md");
    EXPECT_EQ(timeline[2]["path"], "wiki/c.md");
    // Zero and negative limits both mean no entries, not "no limit".
    EXPECT_EQ(VaultManager::timeline_events(root, 0), Json::array());
    EXPECT_EQ(VaultManager::timeline_events(root, -1), Json::array());
    EXPECT_EQ(VaultManager::timeline_events(root).size(), 4u);
}

TEST_F(MarkdownTools, LintNamesTabsAndLinesLongerThan500CodePoints) {
    const std::string cyrillic_500 = [] {
        std::string text;
        for (int i = 0; i < 500; ++i) {
            text += "ж";
        }
        return text;
    }();
    const fs::path file = temp / "page.md";
    write_file(file, "clean\r\n\tindented\n" + cyrillic_500 + "\n" + cyrillic_500 + "\t\rlast");
    EXPECT_EQ(VaultManager::lint_markdown_basic(file),
              (std::vector<std::string>{"L2: табуляции лучше заменить пробелами",
                                        "L4: табуляции лучше заменить пробелами",
                                        "L4: строка очень длинная (501)"}));
    write_file(file, "fine\n");
    EXPECT_TRUE(VaultManager::lint_markdown_basic(file).empty());
    EXPECT_THROW(VaultManager::lint_markdown_basic(temp / "absent.md"), std::runtime_error);
}

// The last line gets its line end too, which the unfolded case expects back unchanged.
std::string numbered_lines(int count, const std::string& line_end = "\n") {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += std::to_string(i) + line_end;
    }
    return text;
}

// Builds the expected fold: {1, 2} and {8, 9, 10} give "1\n2\n\n...\n\n8\n9\n10". Blank lines
// surround the marker and nothing follows the last number.
std::string joined(const std::vector<int>& head, const std::vector<int>& tail) {
    std::string text;
    for (const int n : head) {
        text += std::to_string(n) + "\n";
    }
    text += "\n...\n";
    for (const int n : tail) {
        text += "\n" + std::to_string(n);
    }
    return text;
}

TEST(FoldHeadingStub, KeepsTheHeadAndTheTailAroundAMarker) {
    std::vector<int> first_40, from_42;
    for (int i = 1; i <= 40; ++i) {
        first_40.push_back(i);
        from_42.push_back(i + 41);
    }
    const struct {
        std::string text;
        // Text within the limit comes back as it is. Otherwise the head gets half the limit,
        // rounded down, and the tail the rest: 5 gives 2 and 3. A limit of 0 still keeps one line
        // of tail.
        std::int64_t limit;
        std::string folded;
    } cases[] = {
        {numbered_lines(80), 80, numbered_lines(80)},
        {numbered_lines(81, "\r\n"), 80, joined(first_40, from_42)},
        {numbered_lines(10), 5, joined({1, 2}, {8, 9, 10})},
        {numbered_lines(3), 0, joined({}, {3})},
        {"a\rb\u2028c", 2, "a\n\n...\n\nc"},
    };
    // The cases also show that "\r\n", a lone "\r" and U+2028 each end a line, and that folded
    // text is joined with "\n" whatever the input used.
    for (const auto& c : cases) {
        EXPECT_EQ(VaultManager::fold_heading_stub(c.text, c.limit), c.folded) << c.text;
    }
    EXPECT_EQ(VaultManager::fold_heading_stub(numbered_lines(81)),
              VaultManager::fold_heading_stub(numbered_lines(81), 80));
}

}  // namespace
}  // namespace orva
