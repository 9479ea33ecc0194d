// The built program started from a shell with files: `quillbox FILE...` opens them in the git
// work tree that holds the first, and `quillbox FOLDER FILE...` in that folder; the session it
// writes says which project and files the window holds.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/session.h"
#include "orva_core/process.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

namespace fs = std::filesystem;

namespace quillbox {
namespace {

// Whether the program has registered `project`: it is ended only once nothing of its start is
// still being written.
bool registered(const orva::test::TempDir& dir, const fs::path& project) {
    const fs::path db = dir / "appdata" / "ORVA" / "data" / "orva_shared.db";
    try {
        const orva::Json rows = orva::test::query_rows(
            db, "SELECT root_path FROM projects WHERE root_path = ?", {project.string()});
        return !rows.empty();
    } catch (const std::exception&) {
        return false;  // not made yet, or locked by the program's own write
    }
}

// Starts the program with `arguments` in a configuration folder of its own, waits until its
// session names `project` with `files` open, then ends it; false when that never happens.
bool opens(const orva::test::TempDir& dir, const std::vector<std::string>& arguments,
           const fs::path& project, const std::vector<fs::path>& files) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("APPDATA", QString::fromStdString((dir / "appdata").string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ORVA_LOCAL_BRIDGE_URL", "http://127.0.0.1:1");
    program.setProcessEnvironment(environment);
    QStringList list;
    for (const std::string& argument : arguments) {
        list.append(QString::fromStdString(argument));
    }
    program.start(QString::fromStdString(
                      (fs::read_symlink("/proc/self/exe").parent_path() / "quillbox").string()),
                  list);
    if (!program.waitForStarted(10000)) {
        return false;
    }
    const SessionStore sessions(SessionStore::path_in(dir / "appdata" / "ORVA"));
    const bool seen = QTest::qWaitFor(
        [&] {
            std::vector<fs::path> open;
            for (const SessionFile& file : sessions.project(project).files) {
                open.push_back(file.path);
            }
            return sessions.last_project() == project && open == files && registered(dir, project);
        },
        30000);
    program.kill();
    program.waitForFinished(10000);
    if (!seen) {
        ADD_FAILURE() << "the session holds: "
                      << orva::test::read_file(SessionStore::path_in(dir / "appdata" / "ORVA"))
                      << "\nthe program said: " << program.readAllStandardError().toStdString();
    }
    return seen;
}

TEST(ShellStart, FilesOpenInTheirGitWorkTreeOrInTheFolderGivenFirst) {
    QUILLBOX_SKIP_WITHOUT_GIT();
    orva::test::TempDir dir;
    const fs::path repo = dir / "repo";
    orva::test::write_file(repo / "src" / "a.cpp", "int a;\n");
    orva::test::write_file(repo / "src" / "b.cpp", "int b;\n");
    orva::process::run({"git", "init", "-q", repo.string()});
    EXPECT_TRUE(opens(dir, {(repo / "src" / "a.cpp").string(), (repo / "src" / "b.cpp").string()},
                      repo, {repo / "src" / "a.cpp", repo / "src" / "b.cpp"}));
    // After the folder, a relative file is found in it.
    const fs::path plain = dir / "plain";
    orva::test::write_file(plain / "notes.txt", "notes\n");
    EXPECT_TRUE(opens(dir, {plain.string(), "notes.txt"}, plain, {plain / "notes.txt"}));
}

}  // namespace
}  // namespace quillbox
