/*
 * Finds out by trial, or from the platform, what the system offers tests.
 */
#include "tests/support/skips.h"

#include <filesystem>
#include <system_error>

#include "orva_core/platform.h"
#include "orva_core/process.h"
#include "tests/support/temp_dir.h"

namespace orva::test {

bool symlinks_work() {
    static const bool works = [] {
        TempDir dir;
        std::error_code error;
        // The target need not exist: is_symlink() looks at the link itself.
        std::filesystem::create_symlink("target", dir / "link", error);
        return !error && std::filesystem::is_symlink(dir / "link", error);
    }();
    return works;
}

bool permission_bits_kept() {
    return !platform::is_windows;
}

bool program_runs(const char* name) {
    try {
        // The exit code is not looked at; only a ProcessError counts as not running.
        process::run({name, "--version"});
        return true;
    } catch (const process::ProcessError&) {
        return false;
    }
}

}  // namespace orva::test
