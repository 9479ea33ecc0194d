#pragma once

// What tests do differently on Windows and elsewhere: finding the programs built beside them
// and changing their own environment. The rules themselves live in test_platform_posix.cpp and
// test_platform_windows.cpp.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orva::test {

// The program `name` ("orva", "store_worker") built into the folder of the running test
// program, with the system's suffix for programs.
std::filesystem::path built_program(std::string_view name);

// Sets the environment variable `name` to `value` (UTF-8), or removes it for std::nullopt, in
// this process and for the programs it starts.
void set_environment(const std::string& name, const std::optional<std::string>& value);

// A path written with "/" in this platform's form: "/" becomes "\\" on Windows.
std::string in_platform_form(std::string_view posix_text);

// What a text file holds on disk when the system writes `text` (LF line ends) on this
// platform: CR LF on Windows.
std::string on_disk(std::string_view text);

// The permission bits of `path` (owner, group, others; links followed), 0 when it cannot be
// examined.
unsigned permission_bits(const std::filesystem::path& path);

// Sets the permission bits of `path` to `bits`; false when the system refuses.
bool set_permission_bits(const std::filesystem::path& path, unsigned bits);

// True when permission bits keep this process out of what they close (not for root, and not
// on Windows, which keeps no such bits).
bool permission_bits_bind_this_user();

// The home folder that the system's user database gives this user; empty where there is none
// (Windows).
std::string user_database_home();

// The modification time of `path`, and setting it, to the system's full precision (MinGW's
// std::filesystem::last_write_time sets whole seconds only).
std::chrono::file_clock::time_point modified(const std::filesystem::path& path);
void set_modified(const std::filesystem::path& path, std::chrono::file_clock::time_point time);

// Makes a named pipe (a FIFO) at `path`; false where folders hold no such thing (Windows).
bool make_fifo(const std::filesystem::path& path);

// Makes standard output and standard error write bytes as they are (Windows' C runtime turns a
// line feed into CR LF on them unless told otherwise).
void binary_standard_streams();

// True when this process has no child left to reap, not even one that has ended.
bool no_child_left();

// True when the process `pid` ends (or has ended) within a few seconds.
bool process_ends(unsigned long pid);

// Whether a program started by the process runner sees a handle that this process opens on
// `folder` in the inheritable way that C and C++ libraries open files; std::nullopt where the
// test cannot look into the child.
std::optional<bool> child_sees_an_inheritable_handle(const std::filesystem::path& folder);

}  // namespace orva::test
