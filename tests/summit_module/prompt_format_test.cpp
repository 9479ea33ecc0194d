/*
 * Checks the text that format_context_for_prompt makes from a machine record, mostly with
 * handwritten records and once with one freshly collected. The first five lines appear even when
 * their values are missing, while permissions, files and processes add lines only when there is
 * something to show. Whole texts are compared where the layout matters, and fragments where only
 * one part does.
 */
#include "summit_module/prompt_format.h"

#include <string>

#include <gtest/gtest.h>

#include "orva_core/platform.h"
#include "summit_module/machine_context.h"
#include "tests/support/env_guard.h"

namespace summit_module {
namespace {

// Makes a numbered list: "f" and 3 give f0, f1, f2.
orva::Json names(const std::string& stem, int count) {
    orva::Json list = orva::Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(stem + std::to_string(i));
    }
    return list;
}

// Gives the text expected for the first `count` items of names() with the same stem: "f" and 3
// give "f0, f1, f2". The comma goes before each item but the first, so none trails.
std::string joined(const std::string& stem, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? ", " : "") + stem + std::to_string(i);
    }
    return text;
}

TEST(PromptText, AFullContext) {
    orva::Json context = {
        {"os", "Windows"},
        {"os_version", "10.0.19045"},
        {"current_directory", "C:\\work"},
        {"home_directory", "C:\\Users\\anna"},
        {"username", "anna"},
        {"orva_appdata", "C:\\Users\\anna\\AppData\\Roaming\\ORVA"},
        {"session_file", "ignored"},
        {"write_permissions", {{"current_dir", true}, {"home", false}, {"orva_appdata", true}}},
        {"env_safe", {{"PATH", "C:\\Windows"}}},
        {"cwd_contents", names("f", 60)},
        {"hardware_profile", {{"ram_gb", 16.0}}},
        {"running_processes", names("p", 30)},
    };
    // The lists are cut without a mark: 20 of the 60 files and 15 of the 30 processes. As the
    // whole text is compared, this also shows that session_file, env_safe and hardware_profile are
    // not printed and that no line break ends the text.
    EXPECT_EQ(format_context_for_prompt(context),
              "ОС: Windows 10.0.19045\n"
              "Пользователь: anna\n"
              "Текущая директория: C:\\work\n"
              "Домашняя директория: C:\\Users\\anna\n"
              "Папка ORVA: C:\\Users\\anna\\AppData\\Roaming\\ORVA\n"
              "Запись в current_dir: ✅\n"
              "Запись в home: ❌\n"
              "Запись в orva_appdata: ✅\n"
              "Файлы в текущей папке: " +
                  joined("f", 20) + "\nЗапущенные процессы: " + joined("p", 15));
}

TEST(PromptText, MissingKeysCountAsEmpty) {
    // Two spaces follow the first colon: one after the label and one between the system's name and
    // version, which stays even when both are empty.
    const std::string bare =
        "ОС:  \nПользователь: \nТекущая директория: \nДомашняя директория: \nПапка ORVA: ";
    EXPECT_EQ(format_context_for_prompt(orva::Json::object()), bare);
    // A value that is not an object is treated like an empty one instead of causing an error.
    EXPECT_EQ(format_context_for_prompt(orva::Json::array()), bare);
    // Empty lists drop their lines altogether, and a null reads as the empty text, not as "null".
    EXPECT_EQ(format_context_for_prompt({{"cwd_contents", orva::Json::array()},
                                         {"running_processes", orva::Json::array()},
                                         {"os", nullptr}}),
              bare);
}

TEST(PromptText, PermissionsFollowTheirOrderAndTruth) {
    // The values need not be booleans: 1 and "yes" count as true, the empty text and null as
    // false. "zeta" stands before "alpha" to show that the stored order is kept, not an
    // alphabetical one.
    const orva::Json context = {
        {"write_permissions", {{"zeta", 1}, {"alpha", ""}, {"mid", "yes"}, {"none", nullptr}}}};
    const std::string text = format_context_for_prompt(context);
    EXPECT_NE(text.find("Папка ORVA: \nЗапись в zeta: ✅\nЗапись в alpha: ❌\n"
                        "Запись в mid: ✅\nЗапись в none: ❌"),
              std::string::npos)
        << text;
}

TEST(PromptText, ShortListsAreShownWhole) {
    const orva::Json context = {{"cwd_contents", {"a.txt", "src"}},
                                {"running_processes", {"init"}}};
    const std::string text = format_context_for_prompt(context);
    EXPECT_NE(text.find("\nФайлы в текущей папке: a.txt, src\nЗапущенные процессы: init"),
              std::string::npos)
        << text;
}

TEST(PromptText, AFreshContextWithoutAppdataOrProcesses) {
    // All three variables must be unset: any one left over could supply an ORVA folder, and the
    // empty line expected below would then be filled.
    orva::test::EnvGuard appdata("APPDATA", std::nullopt);
    orva::test::EnvGuard config_home("XDG_CONFIG_HOME", std::nullopt);
    orva::test::EnvGuard home("HOME", std::nullopt);
    const std::string text = format_context_for_prompt(collect_pc_context());
    EXPECT_NE(text.find("\nПапка ORVA: \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nЗапись в orva_appdata: ❌"), std::string::npos) << text;
    // The record was collected without asking for processes, so not even the label may appear.
    EXPECT_EQ(text.find("Запущенные процессы"), std::string::npos) << text;
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(text.rfind(orva::platform::is_windows ? "ОС: Windows " : "ОС: Linux ", 0), 0u)
        << text;
}

}  // namespace
}  // namespace summit_module
