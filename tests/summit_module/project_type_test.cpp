/*
 * Checks how a project's type is told from the names directly inside its folder, by building small
 * folders with empty files and comparing the detected type.
 */
#include "summit_module/project_type.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace summit_module {
namespace {

// The files and subfolders to create in one folder, and the type expected for it.
struct TypeCase {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* kind;
};

TEST(ProjectType, FirstRuleThatHoldsOnTheLowerCasedNames) {
    // Rules have a fixed precedence: Game.uproject beats main.cpp and package.json, and setup.py
    // beats go.mod. Names alone count, so even a folder called package.json gives "nodejs". A
    // subfolder stops images from being "assets_only", and ".png" is a name without an extension,
    // hence "unknown".
    const TypeCase cases[] = {
        {{"package.json", "requirements.txt"}, {}, "nodejs"},
        {{"Cargo.toml"}, {}, "rust"},
        {{"a.PNG", "b.jpg"}, {}, "assets_only"},
        {{}, {}, "unknown"},
        {{"a.png", "b.png"}, {"sub"}, "unknown"},
        {{"Game.uproject", "main.cpp", "package.json"}, {}, "unreal_engine"},
        {{"App.SLN"}, {}, "dotnet"},
        {{"Tool.csproj", "setup.py"}, {}, "dotnet"},
        {{"setup.py", "go.mod"}, {}, "python"},
        {{"PyProject.toml"}, {}, "python"},
        {{"go.mod", "main.c"}, {}, "golang"},
        {{"Widget.HPP"}, {}, "cpp"},
        {{"README.md"}, {"src"}, "unknown"},
        {{}, {"package.json"}, "nodejs"},
        {{".png"}, {}, "unknown"},
    };
    for (const TypeCase& c : cases) {
        // A new folder for each case, so files of an earlier case cannot trigger a rule in a later
        // one.
        orva::test::TempDir project;
        for (const std::string& name : c.files) {
            orva::test::write_file(project / name, "");
        }
        for (const std::string& name : c.folders) {
            std::filesystem::create_directory(project / name);
        }
        EXPECT_EQ(_detect_project_type(project.path()), c.kind)
            << ::testing::PrintToString(c.files) << " " << ::testing::PrintToString(c.folders);
    }
}

TEST(ProjectType, AFolderThatCannotBeListedIsUnknown) {
    orva::test::TempDir parent;
    EXPECT_EQ(_detect_project_type(parent / "missing"), "unknown");
    // The path itself is a C++ file, yet the result is "unknown": only entries inside a folder are
    // considered.
    orva::test::write_file(parent / "file.cpp", "");
    EXPECT_EQ(_detect_project_type(parent / "file.cpp"), "unknown");
}

}  // namespace
}  // namespace summit_module
