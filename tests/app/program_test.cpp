// The built program on a machine without a display.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/display_check.h"
#include "orva_core/process.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

namespace quillbox {
namespace {

// One variable with a value is enough, whichever it is. A variable that is set but empty counts as
// not set, as the second case shows.
TEST(DisplayCheck, AnyOfTheDisplayVariablesWillDo) {
    struct Case {
        std::optional<std::string> display, wayland, platform;
        bool missing;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, true},
        {"", "", "", true},
        {":0", std::nullopt, std::nullopt, false},
        {std::nullopt, "wayland-0", std::nullopt, false},
        {std::nullopt, std::nullopt, "offscreen", false},
    };
    for (const Case& c : cases) {
        // The check gets its variables through this function, so the cases never touch the
        // environment of the test process. A name other than the first two is answered with the
        // platform value.
        auto lookup = [&c](const char* name) -> std::optional<std::string> {
            std::string n = name;
            return n == "DISPLAY" ? c.display : n == "WAYLAND_DISPLAY" ? c.wayland : c.platform;
        };
        EXPECT_EQ(missing_display_message(lookup).has_value(), c.missing)
            << c.display.value_or("-") << " " << c.wayland.value_or("-") << " "
            << c.platform.value_or("-");
    }
}

// Nothing named, or a display named that is not there: one line either way, never Qt's abort.
TEST(Program, WithoutADisplayItSaysSoInOneLineAndExits1) {
    struct Case {
        std::optional<std::string> display, platform;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {":4093", std::nullopt},
        {std::nullopt, "xcb"},
    };
    // The program is sought beside the running test binary, not in the working directory, so both
    // have to be built into the same folder.
    auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quillbox";
    for (const Case& c : cases) {
        SCOPED_TRACE("DISPLAY " + c.display.value_or("unset") + ", QT_QPA_PLATFORM " +
                     c.platform.value_or("unset"));
        orva::test::EnvGuard display("DISPLAY", c.display);
        // Wayland is unset in each case; otherwise a desktop session on the developer's machine
        // could provide the display that the test needs to be absent.
        orva::test::EnvGuard wayland("WAYLAND_DISPLAY", std::nullopt);
        orva::test::EnvGuard platform("QT_QPA_PLATFORM", c.platform);
        orva::process::Options options;
        options.capture_stderr = true;
        // A program that wrongly starts up would sit in its event loop; the timeout keeps it from
        // holding up the test run.
        options.timeout = std::chrono::seconds(30);
        auto result = orva::process::run({program.string()}, options);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.output, "");
        // This has to stop the test: on empty output find() gives npos and size() - 1 wraps round
        // to the same value, so the comparison below would pass with no message at all.
        ASSERT_FALSE(result.error_output.empty());
        // The first line break must also be the last character, which means exactly one line,
        // properly ended.
        EXPECT_EQ(result.error_output.find('\n'), result.error_output.size() - 1)
            << result.error_output;
        EXPECT_NE(result.error_output.find("no display"), std::string::npos) << result.error_output;
    }
}

}  // namespace
}  // namespace quillbox

namespace quillbox {
namespace {

// A facade that cannot be built (here: the configuration directory cannot be made) ends the
// start before any window is shown, with the reason on standard error.
TEST(Program, AStartWhoseSdkCannotBeBuiltEndsWithTheReason) {
    orva::test::TempDir temp;
    // A regular file where a folder is needed makes creating a directory below it fail for every
    // user, including root, whom permissions would not stop.
    orva::test::write_file(temp / "not-a-folder", "x");
    orva::test::EnvGuard appdata("APPDATA", (temp / "not-a-folder").string());
    // The offscreen platform takes the program past the display check, so that the failure under
    // test is the one reached.
    orva::test::EnvGuard platform("QT_QPA_PLATFORM", "offscreen");
    auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quillbox";
    orva::process::Options options;
    options.capture_stderr = true;
    options.timeout = std::chrono::seconds(30);
    const auto result = orva::process::run({program.string()}, options);
    EXPECT_EQ(result.exit_code, 1);
    // The exit code is 1 for a missing display as well, so the message is what tells the two
    // failures apart.
    EXPECT_NE(result.error_output.find("quillbox: could not start: "), std::string::npos)
        << result.error_output;
    EXPECT_NE(result.error_output.find("not-a-folder"), std::string::npos) << result.error_output;
}

}  // namespace
}  // namespace quillbox
