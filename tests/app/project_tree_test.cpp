// Opening a project, its list rows and loading files from them.

#include <sys/stat.h>
#include <unistd.h>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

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

TEST_F(ProjectTreeTest, AtMost200RowsWithEveryDirectoryFirst) {
    auto project = dir / "project";
    for (int i = 0; i < 200; ++i)
        orva::test::write_file(project / ("f" + std::to_string(i)), "");
    for (int i = 0; i < 50; ++i)
        fs::create_directories(project / ("d" + std::to_string(i)));
    open_project(project);
    Rows listed = rows();
    ASSERT_EQ(listed.size(), 200u);
    // The project's vault folder is the 51st directory.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].starts_with("[dir] "), i < 51) << listed[i];
    }
}

TEST_F(ProjectTreeTest, DoubleClickLoadsAFileButNotADirectory) {
    auto project = dir / "project";
    fs::create_directories(project / "sub");
    orva::test::write_file(project / "sub" / "inner.txt", "inner\n");
    orva::test::write_file(project / "main.cpp", "int main() {}\n");
    open_project(project);

    double_click_row("[dir] sub");
    EXPECT_FALSE(app->current_file());
    EXPECT_EQ(editor_text(), "");
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "[dir] sub", "main.cpp"}));

    double_click_row("main.cpp");
    EXPECT_EQ(app->current_file(), project / "main.cpp");
    EXPECT_EQ(editor_text(), "int main() {}\n");
    EXPECT_TRUE(shown.empty());
}

TEST_F(ProjectTreeTest, OnlyALeadingMarkerIsTakenFromTheRow) {
    auto project = dir / "project";
    orva::test::write_file(project / "a[dir] b.txt", "inside\n");
    orva::test::write_file(project / "[dir] x.txt", "unreachable\n");
    open_project(project);

    double_click_row("[dir] x.txt");  // names "x.txt", which does not exist
    EXPECT_FALSE(app->current_file());
    EXPECT_EQ(editor_text(), "");

    double_click_row("a[dir] b.txt");
    EXPECT_EQ(app->current_file(), project / "a[dir] b.txt");
    EXPECT_EQ(editor_text(), "inside\n");
}

TEST_F(ProjectTreeTest, AnEntryThatHasGoneDoesNothing) {
    auto project = dir / "project";
    orva::test::write_file(project / "gone.txt", "x");
    open_project(project);
    fs::remove(project / "gone.txt");
    double_click_row("gone.txt");
    EXPECT_FALSE(app->current_file());
    EXPECT_TRUE(shown.empty());
}

TEST_F(ProjectTreeTest, OtherMouseButtonsDoNotLoad) {
    auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "alpha\n");
    open_project(project);
    tree()->setCurrentRow(0);
    QRect row = tree()->visualItemRect(tree()->item(0));
    QTest::mouseDClick(tree()->viewport(), Qt::RightButton, Qt::NoModifier, row.center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->current_file());
}

TEST_F(ProjectTreeTest, ASecondProjectKeepsTheLoadedFileForSaving) {
    auto first = dir / "first";
    auto second = dir / "second";
    orva::test::write_file(first / "notes.txt", "old\n");
    orva::test::write_file(second / "other.txt", "other\n");
    open_project(first);
    double_click_row("notes.txt");
    edit_editor("new\n");
    open_project(second);
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "other.txt"}));
    EXPECT_EQ(editor_text(), "new\n");
    click("Save file");
    EXPECT_EQ(orva::test::read_file(first / "notes.txt"), "new\n");
    EXPECT_EQ(orva::test::read_file(second / "other.txt"), "other\n");
}

TEST_F(ProjectTreeTest, TheListIsNotRefreshedUntilTheProjectIsOpenedAgain) {
    auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "");
    open_project(project);
    orva::test::write_file(project / "b.txt", "");
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "a.txt"}));
    open_project(project);
    EXPECT_EQ(rows(), (Rows{VAULT_ROW, "a.txt", "b.txt"}));
}

TEST_F(ProjectTreeTest, AFileNameThatIsNotUtf8OpensFromItsRow) {
    auto project = dir / "project";
    const fs::path name = "caf\xe9.txt";  // Latin-1, as an older system wrote it
    orva::test::write_file(project / name, "bonjour\n");
    orva::test::write_file(project / "plain.txt", "plain\n");
    open_project(project);
    ASSERT_EQ(rows(), (Rows{VAULT_ROW, "caf\xef\xbf\xbd.txt", "plain.txt"}));
    double_click_row("caf\xef\xbf\xbd.txt");
    EXPECT_EQ(app->current_file(), project / name);
    EXPECT_EQ(editor_text(), "bonjour\n");
    edit_editor("salut\n");
    click("Save file");
    EXPECT_EQ(orva::test::read_file(project / name), "salut\n");
    EXPECT_TRUE(shown.empty());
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

TEST_F(ProjectTreeTest, LoadingAnotherFileClearsThePreview) {
    orva::test::write_file(dir / "project" / "c.bin", std::string_view("\0", 1));
    auto project = open_two_file_project();
    for (const char* next : {"b.txt", "c.bin"}) {
        SCOPED_TRACE(next);
        double_click_row("a.txt");
        edit_editor("alpha changed\n");
        click("Preview diff");
        ASSERT_NE(diff_text(), "");
        save_answers.push_back(SaveChoice::discard);
        double_click_row(next);  // loaded or refused, the preview has nothing of a.txt
        EXPECT_EQ(diff_text(), "");
    }
}

TEST_F(ProjectTreeTest, AfterCancelTheListHighlightsTheFileInTheEditor) {
    auto project = open_two_file_project();
    double_click_row("b.txt");
    edit_editor("edited\n");
    save_answers.push_back(SaveChoice::cancel);
    double_click_row("a.txt");
    EXPECT_EQ(app->current_file(), project / "b.txt");
    ASSERT_EQ(tree()->selectedItems().size(), 1);
    EXPECT_EQ(tree()->selectedItems().front()->text(), "b.txt");

    // A file of another project has no row: none is highlighted.
    auto other = dir / "other";
    orva::test::write_file(other / "c.txt", "gamma\n");
    open_project(other);
    save_answers.push_back(SaveChoice::cancel);
    double_click_row("c.txt");
    EXPECT_EQ(app->current_file(), project / "b.txt");
    EXPECT_TRUE(tree()->selectedItems().isEmpty());
}

}  // namespace
}  // namespace quillbox::test
