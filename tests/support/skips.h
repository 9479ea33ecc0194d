#pragma once

// The few things that a test needs and that a system, or wine standing in for Windows, does
// not give; a test that needs one skips itself with the reason. The README lists each reason.

#include <gtest/gtest.h>

namespace orva::test {

// True when this process can make symbolic links (wine cannot; Windows only with the right
// privilege or developer mode).
bool symlinks_work();

// True when a program of that name can be started (git is no part of wine's Windows).
bool program_runs(const char* name);

// True where files carry owner, group and other permission bits (not on Windows, whose
// files have access lists and a read-only flag instead).
bool permission_bits_kept();

inline constexpr const char* no_permission_bits =
    "Windows keeps no owner, group and other permission bits";
inline constexpr const char* permission_bits_do_not_bind =
    "permission bits do not bind this user (root, or Windows, which keeps none)";
inline constexpr const char* no_fifos = "Windows has no named pipes in folders";
inline constexpr const char* no_devices_as_files = "pipes and devices as files are POSIX";
inline constexpr const char* utf16_only =
    "Windows keeps command lines and the environment in UTF-16, which cannot carry bytes that "
    "are not UTF-8";
inline constexpr const char* no_symlinks = "symbolic links cannot be made here (wine)";
inline constexpr const char* no_git = "git cannot be run here (no git.exe under wine)";
inline constexpr const char* no_curl = "curl cannot be run here (no curl.exe under wine)";
inline constexpr const char* no_shell = "sh cannot be run here (no sh.exe under wine)";
inline constexpr const char* appdata_alone =
    "Windows looks for the configuration folder in APPDATA alone";
inline constexpr const char* no_process_list =
    "the system's process list is empty here (wine's tasklist lists nothing)";

}  // namespace orva::test

#define QUILLBOX_SKIP_WITHOUT_SYMLINKS()               \
    do {                                               \
        if (!::orva::test::symlinks_work())            \
            GTEST_SKIP() << ::orva::test::no_symlinks; \
    } while (false)

#define QUILLBOX_SKIP_WITHOUT_PERMISSION_BITS()               \
    do {                                                      \
        if (!::orva::test::permission_bits_kept())            \
            GTEST_SKIP() << ::orva::test::no_permission_bits; \
    } while (false)

#define QUILLBOX_SKIP_WITHOUT_GIT()               \
    do {                                          \
        if (!::orva::test::program_runs("git"))   \
            GTEST_SKIP() << ::orva::test::no_git; \
    } while (false)
