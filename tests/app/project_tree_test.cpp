// Opening a project, its list rows and loading files from them.

#include <sys/stat.h>
#include <unistd.h>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <filesystem>

#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

using ProjectTreeTest = WindowTest;
using Rows = std::vector<std::string>;

// Opening a project lays out its vault in the folder before the list is filled.
constexpr const char* VAULT_ROW = "[dir] .orva";

TEST_F(ProjectTreeTest, OpeningAProjectListsItsEntries) {
    auto project = dir / "project";
    fs::create_directories(project / "zeta");
    for (const char* name : {"b.txt", "A.txt", "c.txt"})
        orva::test::write_file(project / name, "");
    open_project(project);
    EXPECT_EQ(app->project_root(), project);
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "[dir] zeta", "A.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(ProjectTreeTest, ACancelledChooserChangesNothing) {
    auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "alpha\n");
    open_project(project);
    double_click_row("a.txt");
    folder_answer.reset();
    click("Open project");
    EXPECT_EQ(app->project_root(), project);
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "a.txt"}));
    EXPECT_EQ(app->current_file(), project / "a.txt");
    EXPECT_EQ(editor_text(), "alpha\n");
}

// No cut: every entry is listed, all directories before any file.
TEST_F(ProjectTreeTest, AFolderOfManyEntriesIsListedWholeWithEveryDirectoryFirst) {
    auto project = dir / "project";
    for (int i = 0; i < 2000; ++i)
        orva::test::write_file(project / ("f" + std::to_string(i)), "");
    for (int i = 0; i < 50; ++i)
        fs::create_directories(project / ("d" + std::to_string(i)));
    open_project(project);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 2051u; }, 10000)) << rows().size();
    Rows listed = rows();
    // The project's vault folder is the 51st directory.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].starts_with("[dir] "), i < 51) << listed[i];
    }
    EXPECT_EQ(listed[51], "f0");
    EXPECT_EQ(listed[52], "f1");
    EXPECT_EQ(listed[53], "f10");
}

// A folder opens by a double click, Enter or the Right key and its files load from there; a
// file loads by a double click or Enter.
TEST_F(ProjectTreeTest, FoldersOpenAndFilesLoadByMouseAndKeys) {
    auto project = dir / "project";
    orva::test::write_file(project / "sub" / "deeper" / "inner.txt", "inner\n");
    orva::test::write_file(project / "main.cpp", "int main() {}\n");
    open_project(project);

    double_click_row("[dir] sub");
    EXPECT_FALSE(app->current_file());
    EXPECT_TRUE(tree()->isExpanded(row_index("[dir] sub")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row_index("[dir] deeper").isValid(); }, 5000));

    tree()->setFocus();
    tree()->setCurrentIndex(row_index("[dir] deeper"));
    QTest::keyClick(tree(), Qt::Key_Right);
    EXPECT_TRUE(tree()->isExpanded(row_index("[dir] deeper")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row_index("inner.txt").isValid(); }, 5000));
    tree()->setCurrentIndex(row_index("inner.txt"));
    QTest::keyClick(tree(), Qt::Key_Return);
    EXPECT_EQ(app->current_file(), project / "sub" / "deeper" / "inner.txt");
    EXPECT_EQ(editor_text(), "inner\n");

    // Enter on an open folder closes it.
    tree()->setFocus();
    tree()->setCurrentIndex(row_index("[dir] sub"));
    QTest::keyClick(tree(), Qt::Key_Return);
    EXPECT_FALSE(tree()->isExpanded(row_index("[dir] sub")));

    double_click_row("main.cpp");
    EXPECT_EQ(app->current_file(), project / "main.cpp");
    EXPECT_EQ(editor_text(), "int main() {}\n");
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "[dir] sub", "main.cpp"}));
    EXPECT_TRUE(shown.empty());
}

// Rows stand for their entries, whatever their names: a file whose name begins with the
// marker opens too.
TEST_F(ProjectTreeTest, AnyNameOpensFromItsRow) {
    auto project = dir / "project";
    orva::test::write_file(project / "a[dir] b.txt", "inside\n");
    orva::test::write_file(project / "[dir] x.txt", "marked\n");
    open_project(project);
    double_click_row("[dir] x.txt");
    EXPECT_EQ(app->current_file(), project / "[dir] x.txt");
    EXPECT_EQ(editor_text(), "marked\n");
    double_click_row("a[dir] b.txt");
    EXPECT_EQ(app->current_file(), project / "a[dir] b.txt");
    EXPECT_EQ(editor_text(), "inside\n");
}

// What another program creates or deletes shows in the tree without opening the project again.
TEST_F(ProjectTreeTest, TheTreeFollowsTheDisk) {
    auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "");
    fs::create_directories(project / "sub");
    open_project(project);
    double_click_row("[dir] sub");
    orva::test::write_file(project / "b.txt", "");
    orva::test::write_file(project / "sub" / "inside.txt", "");
    fs::remove(project / "a.txt");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return rows() == Rows{VAULT_ROW, "[dir] sub", "b.txt"};
        },
        10000))
        << testing::PrintToString(rows());
    EXPECT_TRUE(QTest::qWaitFor([&] { return row_index("inside.txt").isValid(); }, 10000));
}

TEST_F(ProjectTreeTest, OtherMouseButtonsDoNotLoad) {
    auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "alpha\n");
    open_project(project);
    QRect row = tree()->visualRect(row_index("a.txt"));
    QTest::mouseDClick(tree()->viewport(), Qt::RightButton, Qt::NoModifier, row.center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->current_file());
}

// A link that leads nowhere says so when it is chosen.
TEST_F(ProjectTreeTest, ADanglingLinkSaysSo) {
    auto project = dir / "project";
    fs::create_directories(project);
    fs::create_symlink(project / "gone.txt", project / "dangling");
    open_project(project);
    double_click_row("dangling");
    ASSERT_EQ(shown_of("warning").size(), 1u);
    EXPECT_EQ(
        shown_of("warning")[0].text.toStdString(),
        "dangling is a link to " + (project / "gone.txt").string() + ", which does not exist.");
    EXPECT_FALSE(app->current_file());
}

// Opening another project closes the files of the one before, with one question for their
// unsaved edits; "Cancel" keeps the project and its files.
TEST_F(ProjectTreeTest, AnotherProjectLeavesNoFileOfTheOneBefore) {
    auto first = dir / "first";
    auto second = dir / "second";
    orva::test::write_file(first / "notes.txt", "old\n");
    orva::test::write_file(first / "todo.txt", "todo\n");
    orva::test::write_file(second / "other.txt", "other\n");
    open_project(first);
    double_click_row("notes.txt");
    edit_editor("new\n");
    double_click_row("todo.txt");
    edit_editor("more\n");

    save_answers.push_back(SaveChoice::cancel);
    folder_answer = second;
    click("Open project");
    EXPECT_EQ(app->project_root(), first);
    EXPECT_EQ(tab_texts(), (std::vector<std::string>{"notes.txt \u25cf", "todo.txt \u25cf"}));

    save_answers.push_back(SaveChoice::save);
    open_project(second);
    ASSERT_EQ(shown_of("save_discard_cancel").size(), 2u);
    EXPECT_EQ(shown_of("save_discard_cancel")[1].text,
              "Save changes to 2 files (notes.txt, todo.txt)?");
    EXPECT_EQ(app->project_root(), second);
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "other.txt"}));
    EXPECT_EQ(tab_texts(), std::vector<std::string>{"untitled"});
    EXPECT_FALSE(app->current_file());
    EXPECT_EQ(orva::test::read_file(first / "notes.txt"), with_platform_ends("new\n"));
    EXPECT_EQ(orva::test::read_file(first / "todo.txt"), with_platform_ends("more\n"));
}

// The toolkit's listing passes over names that are not UTF-8: the tree says which it left out.
TEST_F(ProjectTreeTest, AFileNameThatIsNotUtf8IsNamedAsLeftOut) {
    auto project = dir / "project";
    const fs::path name = "caf\xe9.txt";  // Latin-1, as an older system wrote it
    orva::test::write_file(project / name, "bonjour\n");
    orva::test::write_file(project / "plain.txt", "plain\n");
    open_project(project);
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "plain.txt"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "warning");
    EXPECT_EQ(shown[0].text.toStdString(), "caf\xef\xbf\xbd.txt in " + project.string() +
                                               " is not shown in the tree: its name is not UTF-8");
    orva::test::write_file(project / "new.txt", "");  // read again: said once
    EXPECT_TRUE(QTest::qWaitFor([this] { return rows().size() == 3; }, 10000));
    EXPECT_EQ(shown.size(), 1u);
}

// Runs as another user while it lives, so that a folder's permissions hold for the superuser's
// tests too; the saved user id brings the superuser back.
class AsAnotherUser {
public:
    AsAnotherUser() : was_root_(::geteuid() == 0) {
        if (was_root_) {
            EXPECT_EQ(::seteuid(65534), 0);
        }
    }
    ~AsAnotherUser() {
        if (was_root_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }

private:
    bool was_root_;
};

TEST_F(ProjectTreeTest, AFolderThatCannotBeListedSaysSoInTheWindow) {
    auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "");
    // Others may pass through the temporary folder, and may enter the project but not read it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(project.c_str(), 0311), 0);
    // The other user registers the project in the shared database the window made.
    for (const auto& entry : fs::recursive_directory_iterator(dir / "appdata")) {
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    }
    fs::permissions(dir / "appdata", fs::perms::all, fs::perm_options::add);
    {
        AsAnotherUser other;
        open_project(project);
    }
    ASSERT_EQ(::chmod(project.c_str(), 0755), 0);
    EXPECT_EQ(rows(), Rows{});
    ASSERT_EQ(shown_of("error").size(), 1u);
    EXPECT_EQ(shown_of("error")[0].title, "Quillbox");
    EXPECT_EQ(shown_of("error")[0].text.toStdString(),
              "The folder " + project.string() + " cannot be listed: Permission denied");
    EXPECT_EQ(app->project_root(), project);
}

// The preview shows the file in front: another tab coming to the front empties it, and a
// refused file changes nothing at all.
TEST_F(ProjectTreeTest, ThePreviewShowsOnlyTheFileInFront) {
    orva::test::write_file(dir / "project" / "c.bin", std::string_view("\0", 1));
    open_two_file_project();
    double_click_row("a.txt");
    edit_editor("alpha changed\n");
    click("Preview diff");
    const std::string preview = diff_text();
    ASSERT_NE(preview, "");
    double_click_row("c.bin");  // refused: a.txt stays in front with its preview
    EXPECT_EQ(diff_text(), preview);
    double_click_row("b.txt");
    EXPECT_EQ(diff_text(), "");
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(diff_text(), "");
    EXPECT_EQ(editor_text(), "alpha changed\n");
}

// The tree marks the file in front.
TEST_F(ProjectTreeTest, TheTreeMarksTheFileInFront) {
    auto project = open_two_file_project();
    double_click_row("b.txt");
    double_click_row("a.txt");
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(app->current_file(), project / "b.txt");
    EXPECT_EQ(tree()->currentIndex().data().toString(), "b.txt");
}

}  // namespace
}  // namespace quillbox::test
